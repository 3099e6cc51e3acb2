#pragma once

#include <QDialog>
#include <atomic>
#include <thread>
#include <vector>

#include "CReportCard.h"
#include "MethodChoice.h"
#include "RoundTrip.h"

class CGLSetup;
class CGLTexture;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The report card of every method for the current picture (CReportCard): the figures of each
// kernel, the cumulative rotation test and the round trip at k = 2, 3 and 4, in a table sortable
// by any column. They are computed on a worker thread (the round trip on a context of its own)
// while the window goes on drawing; choosing a row shows that method in the window.
class CReportCardDialog : public QDialog {
    Q_OBJECT
public:
    // The table's columns after the name, as texelscope-render --report prints them.
    static constexpr int kFigureColumns = 14;

    CReportCardDialog(RoundTrip::Picture picture, QWidget* parent = nullptr);
    // Cancels the work and waits for it to stop.
    ~CReportCardDialog() override;

    // Reads the picture back from the window's texture on its context and runs the dialog;
    // `show` is called with the method of each row chosen.
    static void Open(QWidget* parent, CGLSetup& setup, const CGLTexture& texture, int width,
                     int height, const std::function<void(const MethodChoice&)>& show);

    bool IsRunning() const { return m_bRunning; }
    QTableWidget* Table() const { return m_pTable; }
    QProgressBar* Progress() const { return m_pProgress; }
    QLabel* Status() const { return m_pStatus; }
    // The method of a row of the table as it is sorted now.
    MethodChoice MethodOfRow(int row) const;

signals:
    void methodChosen(const MethodChoice& method);

public slots:
    void reject() override;

private:
    void OnProgress(int done, int total);
    void OnFinished(const std::vector<ReportRow>& rows, const QString& failure);

    RoundTrip::Picture m_Picture;
    std::vector<MethodChoice> m_Methods;
    std::atomic<bool> m_Cancel{false};
    std::thread m_Worker;
    bool m_bRunning = true;
    QTableWidget* m_pTable = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pButton = nullptr;
};
