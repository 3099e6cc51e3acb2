#pragma once

#include <QDialog>

#include <atomic>
#include <thread>
#include <vector>

#include "CReferenceRank.h"

class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimer;

// "Rank...": every method, light and convention ranked against the window's reference
// (CReferenceRank) on a worker thread, with a progress bar and Cancel, then the table of them,
// closest first, as texelscope-render --rank prints it.
class CRankDialog : public QDialog {
    Q_OBJECT
public:
    // Both must outlive the dialog; the ranking starts at once.
    CRankDialog(QWidget* parent, const PictureResize::Packed& picture,
                const ReferenceCompare::Planes& reference);
    ~CRankDialog() override;

    // The rows once finished; empty while it runs or after Cancel.
    const std::vector<CReferenceRank::Row>& Rows() const { return m_Rows; }
    bool Finished() const { return m_bFinished; }
    bool Cancelled() const { return m_bCancel; }
    void Cancel();

private:
    void Poll();
    void ShowRows();

    CReferenceRank m_Rank;
    std::atomic<int> m_nDone{0};
    std::atomic<int> m_nTotal{1};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bWorkerDone{false};
    bool m_bFinished = false;
    std::vector<CReferenceRank::Row> m_Rows;
    std::thread m_Worker;
    QProgressBar* m_pProgress;
    QPushButton* m_pCancel;
    QTableWidget* m_pTable;
    QTimer* m_pTimer;
};
