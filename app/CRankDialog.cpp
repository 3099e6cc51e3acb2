/*
 * Runs a ranking on a worker thread and shows its progress, then its rows in a table. The worker
 * touches no widget: it leaves its counts in atomics and its rows in m_Rows, and a timer on the
 * window's thread polls for them. m_Rows belongs to the worker until the thread has been joined,
 * which is why Poll and Cancel both join before they use it.
 */
#include "CRankDialog.h"

#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "CSeparableResampler.h"

CRankDialog::CRankDialog(QWidget* parent, const PictureResize::Packed& picture,
                         const ReferenceCompare::Planes& reference)
    : QDialog(parent),
      m_Rank(picture, reference, CSeparableResampler::AvailableThreads()),
      m_pProgress(new QProgressBar(this)),
      m_pCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      m_pTable(new QTableWidget(0, 6, this)),
      m_pTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("rankDialog"));
    setWindowTitle(QStringLiteral("Rank Methods"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    m_pProgress->setObjectName(QStringLiteral("rankProgress"));
    m_pProgress->setRange(0, static_cast<int>(CReferenceRank::Cases().size()));
    m_pCancel->setObjectName(QStringLiteral("rankCancel"));
    m_pTable->setObjectName(QStringLiteral("rankTable"));
    m_pTable->setHorizontalHeaderLabels({QStringLiteral("Method"), QStringLiteral("Light"),
                                         QStringLiteral("Phase"), QStringLiteral("PSNR"),
                                         QStringLiteral("SSIM"), QStringLiteral("Max")});
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_pProgress);
    layout->addWidget(m_pTable);
    layout->addWidget(m_pCancel);
    // One button serves both states: Cancel while the worker runs, Close once Poll has set
    // m_bFinished.
    connect(m_pCancel, &QPushButton::clicked, this, [this] {
        if (m_bFinished) {
            accept();
        } else {
            Cancel();
        }
    });
    connect(m_pTimer, &QTimer::timeout, this, [this] { Poll(); });
    // Started after the widgets and connections exist. Returning false from the callback asks the
    // ranking to stop, and the rows of a cancelled run are not kept.
    m_Worker = std::thread([this] {
        std::vector<CReferenceRank::Row> rows = m_Rank.Run([this](int done, int total) {
            m_nDone = done;
            m_nTotal = total;
            return !m_bCancel;
        });
        if (!m_bCancel) {
            m_Rows = std::move(rows);
        }
        // Set last, so that a Poll that sees the flag also finds m_Rows complete.
        m_bWorkerDone = true;
    });
    m_pTimer->start(50);
}

// Also covers a dialog closed without Cancel() while the ranking runs: a std::thread destroyed
// while joinable would end the program.
CRankDialog::~CRankDialog() {
    m_bCancel = true;
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
}

// Blocks until the worker has noticed the flag. Clearing m_Rows before the join could collide with
// the worker storing its rows.
void CRankDialog::Cancel() {
    m_bCancel = true;
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
    m_pTimer->stop();
    m_Rows.clear();
    reject();
}

void CRankDialog::Poll() {
    m_pProgress->setValue(m_nDone);
    if (!m_bWorkerDone) {
        return;
    }
    m_pTimer->stop();
    // Hardly waits, as setting the flag was the worker's last act. The thread is then no longer
    // joinable, so the destructor skips its own join.
    m_Worker.join();
    m_bFinished = true;
    m_pCancel->setText(QStringLiteral("Close"));
    ShowRows();
}

void CRankDialog::ShowRows() {
    m_pTable->setRowCount(static_cast<int>(m_Rows.size()));
    for (int r = 0; r < static_cast<int>(m_Rows.size()); ++r) {
        const CReferenceRank::Row& row = m_Rows[r];
        const double psnr = row.figures.psnr;
        // In the order of the six headings set in the constructor; an infinite PSNR is spelled out
        // as inf.
        const QString cells[] = {
            QString::fromStdString(row.settings.method.Caption()),
            row.settings.linearLight ? QStringLiteral("linear") : QStringLiteral("gamma"),
            row.settings.phase == kernels::ResizePhase::Centre ? QStringLiteral("centre")
                                                               : QStringLiteral("corner"),
            std::isinf(psnr) ? QStringLiteral("inf") : QString::number(psnr, 'f', 3),
            QString::number(row.figures.ssim, 'f', 5),
            QString::number(row.figures.maxDifference)};
        for (int c = 0; c < 6; ++c) {
            m_pTable->setItem(r, c, new QTableWidgetItem(cells[c]));
        }
    }
    m_pTable->resizeColumnsToContents();
}
