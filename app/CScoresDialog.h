#pragma once

#include <QDialog>
#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

#include "CRoundTripScore.h"
#include "GLHeaders.h"
#include "RoundTrip.h"

class CGLSetup;
class CGLTexture;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The round-trip scores of every method for the current picture at k = 2, 3 and 4, in a table
// with the best of each column marked. They are computed on a worker thread with a context of its
// own while the window goes on drawing; Cancel, or closing the dialog, stops the work at the next
// band.
class CScoresDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> kFactors = {2, 3, 4};
    // What marks the best score of a column, after the figure.
    static constexpr char kBestMarker[] = " \u25C0";

    // Starts the work at once.
    // With `prefilter` each method shrinks the picture itself, prefiltered, instead of the box
    // averaging (CRoundTripScore::SetPrefilter).
    CScoresDialog(RoundTrip::Picture picture, QWidget* parent = nullptr, bool prefilter = false);
    // Cancels the work and waits for it to stop.
    ~CScoresDialog() override;

    // Reads the picture back from the window's texture on its context and runs the dialog.
    static void Open(QWidget* parent, CGLSetup& setup, const CGLTexture& texture, int width,
                     int height, bool prefilter = false);

    bool IsRunning() const { return m_bRunning; }
    bool WasCancelled() const { return m_bCancelled; }
    QTableWidget* Table() const { return m_pTable; }
    QProgressBar* Progress() const { return m_pProgress; }
    QPushButton* CancelButton() const { return m_pButton; }
    QLabel* Status() const { return m_pStatus; }

public slots:
    void reject() override;

private:
    void OnProgress(std::int64_t done, std::int64_t total);
    void OnFinished(const CRoundTripScore::Outcome& outcome);
    void OnButton();
    void Cancel();

    RoundTrip::Picture m_Picture;
    bool m_bPrefilter = false;
    std::atomic<bool> m_Cancel{false};
    std::thread m_Worker;
    bool m_bRunning = true;
    bool m_bCancelled = false;
    QTableWidget* m_pTable = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QLabel* m_pStatus = nullptr;
    QPushButton* m_pButton = nullptr;
};
