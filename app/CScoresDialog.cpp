/*
 * Scores the picture on a worker thread and shows the figures in a table. Open reads the texture
 * back on the window's context; the constructor builds the widgets and then starts the worker on
 * that CPU copy. The worker touches no widget: it queues its progress and outcome to the dialog's
 * thread, where OnProgress and OnFinished show them. m_Cancel is the one flag both threads use
 * while the work runs, hence atomic, whereas m_bRunning belongs to the dialog's thread. Cancelling
 * only raises the flag, and the destructor joins the worker before the picture goes.
 */
#include "CScoresDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "CGLSetup.h"
#include "InterpolationType.h"
#include "MethodChoice.h"
#include "Notice.h"

namespace {

// NaN stands for a method that failed and is told apart first. Finite figures get three decimals,
// so 34.56789 becomes "34.568".
QString Figure(double psnr) {
    if (std::isnan(psnr)) {
        return QStringLiteral("failed");
    }
    return std::isinf(psnr) ? QStringLiteral("inf") : QString::number(psnr, 'f', 3);
}

}  // namespace

CScoresDialog::CScoresDialog(RoundTrip::Picture picture, QWidget* parent, bool prefilter)
    : QDialog(parent), m_Picture(std::move(picture)), m_bPrefilter(prefilter) {
    setObjectName(QStringLiteral("scoresDialog"));
    setWindowTitle(QStringLiteral("Round-Trip Scores"));
    auto* layout = new QVBoxLayout(this);
    // The size is taken from m_Picture, because the parameter was moved from in the initialiser
    // list.
    auto* caption =
        new QLabel(QStringLiteral("PSNR in dB of the %1 x %2 picture shrunk by k %3 and "
                                  "enlarged back by k through each method.")
                       .arg(m_Picture.width)
                       .arg(m_Picture.height)
                       .arg(prefilter ? QStringLiteral("by each method, prefiltered,")
                                      : QStringLiteral("with box averaging")),
                   this);
    caption->setWordWrap(true);
    layout->addWidget(caption);

    // Every method of the menus, the fixed ones first, as texelscope-render --score lists them.
    const std::span<const MethodChoice> methods = MethodPresets();
    // One row per preset and one column per factor. OnFinished uses the row number as the index
    // into a factor's scores, so the rows must keep the order of the method list the worker is
    // given.
    m_pTable = new QTableWidget(int(methods.size()), int(kFactors.size()), this);
    m_pTable->setObjectName(QStringLiteral("scoresTable"));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionMode(QAbstractItemView::NoSelection);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    QStringList columns;
    for (int factor : kFactors) {
        columns << QStringLiteral("k = %1").arg(factor);
    }
    m_pTable->setHorizontalHeaderLabels(columns);
    QStringList rows;
    for (const MethodChoice& method : methods) {
        rows << QString::fromStdString(method.Caption());
    }
    m_pTable->setVerticalHeaderLabels(rows);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->setMinimumWidth(460);
    // The seven fixed methods in view without scrolling; the family's below them.
    m_pTable->setMinimumHeight(m_pTable->verticalHeader()->sectionSize(0) *
                                   (InterpolationType::kCount + 1) +
                               m_pTable->horizontalHeader()->height() + 4);
    layout->addWidget(m_pTable);

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("scoresProgress"));
    // An empty range makes Qt show a busy bar; the first OnProgress replaces it with the real
    // total.
    m_pProgress->setRange(0, 0);
    layout->addWidget(m_pProgress);
    m_pStatus = new QLabel(QStringLiteral("Computing..."), this);
    m_pStatus->setObjectName(QStringLiteral("scoresStatus"));
    layout->addWidget(m_pStatus);
    m_pButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_pButton->setObjectName(QStringLiteral("scoresButton"));
    layout->addWidget(m_pButton, 0, Qt::AlignRight);
    connect(m_pButton, &QPushButton::clicked, this, [this] { OnButton(); });

    // The worker only reads the picture, which stays put until it has been joined. What it
    // reports is queued to this dialog; whatever is still queued when the dialog goes is dropped
    // with it.
    const std::vector<int> factors(kFactors.begin(), kFactors.end());
    // Started last, when the widgets that the queued calls use exist. The factors are captured by
    // value because the constructor returns while the thread still runs.
    m_Worker = std::thread([this, factors] {
        const CRoundTripScore::Outcome outcome = CRoundTripScore::ScoreOnOwnContext(
            m_Picture, factors,
            [this](std::int64_t done, std::int64_t total) {
                // The counts are copied into the call, which runs later from the dialog's event
                // loop.
                QMetaObject::invokeMethod(
                    this, [this, done, total] { OnProgress(done, total); }, Qt::QueuedConnection);
            },
            &m_Cancel, std::vector<MethodChoice>(MethodPresets().begin(), MethodPresets().end()),
            m_bPrefilter);
        // The outcome is copied as well: the worker's local is gone once the thread function
        // returns.
        QMetaObject::invokeMethod(
            this, [this, outcome] { OnFinished(outcome); }, Qt::QueuedConnection);
    });
}

// The join has to come before any member or the QObject base is destroyed, since the worker reads
// m_Picture and posts to this dialog until it ends. A finished thread is still joinable, and
// destroying it unjoined would terminate the program.
CScoresDialog::~CScoresDialog() {
    m_Cancel = true;
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
}

void CScoresDialog::Open(QWidget* parent, CGLSetup& setup, const CGLTexture& texture, int width,
                         int height, bool prefilter) {
    RoundTrip::Picture picture;
    // The read needs the window's context, so it is tried only once that is current.
    const bool read = setup.MakeCurrent() &&
                      CRoundTripScore::ReadTexture(
                          [&setup](const char* name) { return setup.ResolveEntryPoint(name); },
                          texture, width, height, picture);
    if (!read) {
        ShowNotice(parent, QStringLiteral("The picture could not be read back for the scores."));
        return;
    }
    // exec blocks until the dialog closes; leaving the scope then runs the destructor, so Open
    // returns only after the worker has stopped.
    CScoresDialog dialog(std::move(picture), parent, prefilter);
    dialog.exec();
}

void CScoresDialog::OnProgress(std::int64_t done, std::int64_t total) {
    // A report handled after OnFinished would overwrite the bar's final state.
    if (!m_bRunning) {
        return;
    }
    m_pProgress->setRange(0, static_cast<int>(total));
    m_pProgress->setValue(static_cast<int>(done));
}

// Runs on the dialog's thread, once the worker has its outcome. The button becomes Close whatever
// the status, but the table is filled only for finished scores.
void CScoresDialog::OnFinished(const CRoundTripScore::Outcome& outcome) {
    using Status = CRoundTripScore::Outcome::Status;
    m_bRunning = false;
    m_pButton->setText(QStringLiteral("Close"));
    // Cancel may have disabled it; without this the button could not close the dialog.
    m_pButton->setEnabled(true);
    // A range of one step also ends the busy look when no progress was ever reported. The bar ends
    // full for finished work and empty otherwise.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(outcome.status == Status::Done ? 1 : 0);
    if (outcome.status == Status::Cancelled) {
        // Set from the worker's status and not from the click, so a click that comes too late to
        // stop the work does not count as a cancel.
        m_bCancelled = true;
        m_pStatus->setText(QStringLiteral("Cancelled."));
        return;
    }
    if (outcome.status == Status::Failed) {
        m_pStatus->setText(QStringLiteral("The scores could not be computed: ") +
                           QString::fromStdString(outcome.failure));
        return;
    }
    m_pStatus->setText(QStringLiteral("%1 marks the best of each column; inf: no difference.")
                           .arg(QString::fromUtf8(kBestMarker).trimmed()));
    for (int column = 0; column < int(kFactors.size()); ++column) {
        const CRoundTripScore::Scores* scores = nullptr;
        // Matched by factor and not by position: a factor without an entry leaves the pointer
        // null, and its column gets dashes.
        for (const CRoundTripScore::Scores& entry : outcome.scores) {
            if (entry.factor == kFactors[static_cast<std::size_t>(column)]) {
                scores = &entry;
            }
        }
        // Failed methods do not compete: 31.2, NaN and 34.5 give 34.5. If all of them failed, this
        // stays at minus infinity, which no NaN equals, and nothing is marked.
        double best = -std::numeric_limits<double>::infinity();
        if (scores != nullptr) {
            for (double psnr : scores->psnr) {
                best = std::isnan(psnr) ? best : std::max(best, psnr);
            }
        }
        for (int method = 0; method < m_pTable->rowCount(); ++method) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (scores == nullptr) {
                // The picture is smaller than k on a side.
                item->setText(QStringLiteral("-"));
            } else {
                const double psnr = scores->psnr[static_cast<std::size_t>(method)];
                item->setText(Figure(psnr));
                // Exact comparison is enough because best is a copy of one of these values. Ties
                // are all marked, several "inf" included.
                if (psnr == best) {
                    QFont font = item->font();
                    font.setBold(true);
                    item->setFont(font);
                    item->setText(item->text() + QString::fromUtf8(kBestMarker));
                }
            }
            // The table takes ownership of the item.
            m_pTable->setItem(method, column, item);
        }
    }
}

// While the work runs a click does not close the dialog; it stays open until OnFinished has turned
// the button into Close.
void CScoresDialog::OnButton() {
    if (m_bRunning) {
        Cancel();
    } else {
        accept();
    }
}

// Only asks the worker to stop. m_bRunning stays true until OnFinished, and the button is disabled
// meanwhile so that the request is made once.
void CScoresDialog::Cancel() {
    m_Cancel = true;
    m_pButton->setEnabled(false);
    m_pStatus->setText(QStringLiteral("Cancelling..."));
}

// Escape and the window's close button arrive here in Qt; the Close button goes through accept.
void CScoresDialog::reject() {
    // Closing stops the work; the destructor waits for it.
    m_Cancel = true;
    QDialog::reject();
}
