/*
 * Measures each method on a worker thread and shows the figures in a sortable table. Open first
 * copies the picture out of the texture, so the worker needs nothing of the window's context. The
 * constructor builds the widgets and starts the worker, which fills the rows on the CPU and then
 * adds the round trip. Its reports come back as queued calls to OnProgress and OnFinished, so the
 * widgets are touched on the window's thread alone. Closing sets m_Cancel, which both stages are
 * given, and the destructor joins.
 */
#include "CReportCardDialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "CGLSetup.h"
#include "CRotationTest.h"
#include "CRoundTripScore.h"
#include "Notice.h"

namespace {

struct Column {
    const char* title;
    int decimals;
};

// Parallel to the list that Figures() returns: entry n here names and formats value n there. Entry
// 8 is the yes/no column that OnFinished treats apart, so inserting a column before it means
// changing that index too.
constexpr Column kColumns[CReportCardDialog::kFigureColumns] = {
    {"overshoot %", 2}, {"undershoot %", 2}, {"rise", 3},       {"passband", 3}, {"MTF50", 3},
    {"leakage", 4},     {"DC ripple", 4},    {"anisotropy", 3}, {"interp.", 0},  {"order", 2},
    {"rotation dB", 2}, {"k = 2 dB", 2},     {"k = 3 dB", 2},   {"k = 4 dB", 2},
};

// A figure that sorts by its value, not its text; a missing one sorts below every number.
class CFigureItem : public QTableWidgetItem {
public:
    // NaN compares false with everything, which would upset the sorting, so it is stored as -1e300
    // and shown as a dash. Positive infinity is kept as it is and sorts above the finite values.
    CFigureItem(double value, int decimals) : m_dValue(std::isnan(value) ? -1e300 : value) {
        setText(std::isnan(value)   ? QStringLiteral("-")
                : std::isinf(value) ? QStringLiteral("inf")
                                    : QString::number(value, 'f', decimals));
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override {
        // The other cell may be a plain item with no number to compare; the base class then
        // decides.
        const auto* figure = dynamic_cast<const CFigureItem*>(&other);
        return figure != nullptr ? m_dValue < figure->m_dValue : QTableWidgetItem::operator<(other);
    }

private:
    double m_dValue;
};

std::vector<double> Figures(const ReportRow& row) {
    const KernelFigures& f = row.figures;
    return {f.overshoot,      f.undershoot,     f.rise,
            f.passband,       f.mtf50,          f.leakage,
            f.dcRipple,       f.anisotropy,     f.interpolating ? 1.0 : 0.0,
            f.order,          row.rotationPsnr, row.roundTrip[0],
            row.roundTrip[1], row.roundTrip[2]};
}

}  // namespace

CReportCardDialog::CReportCardDialog(RoundTrip::Picture picture, QWidget* parent)
    : QDialog(parent),
      m_Picture(std::move(picture)),
      m_Methods(MethodPresets().begin(), MethodPresets().end()) {
    setObjectName(QStringLiteral("reportCardDialog"));
    setWindowTitle(QStringLiteral("Report Card"));
    auto* layout = new QVBoxLayout(this);
    // The sizes come from m_Picture because the `picture` argument has already been moved from.
    auto* caption = new QLabel(
        QStringLiteral("Each method's step (overshoot, undershoot, 10-90 % rise in texels), "
                       "response (|H(0.25)|, MTF50, leakage above 0.5, anisotropy), DC ripple, "
                       "Keys' order, %1 rotations of the %2 x %3 picture and its round trip. "
                       "Click a heading to sort, a row to show its method.")
            .arg(CRotationTest::kDefaultRotations)
            .arg(m_Picture.width)
            .arg(m_Picture.height),
        this);
    caption->setWordWrap(true);
    layout->addWidget(caption);

    m_pTable = new QTableWidget(0, kFigureColumns + 1, this);
    m_pTable->setObjectName(QStringLiteral("reportCardTable"));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titles = {QStringLiteral("method")};
    for (const Column& column : kColumns) {
        titles << QString::fromLatin1(column.title);
    }
    m_pTable->setHorizontalHeaderLabels(titles);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTable->setMinimumSize(900, 420);
    layout->addWidget(m_pTable);
    // The signal also comes when a selection is cleared, so the list may be empty. Whole rows are
    // selected, so the first item is enough to tell the row.
    connect(m_pTable, &QTableWidget::itemSelectionChanged, this, [this] {
        const QList<QTableWidgetItem*> selected = m_pTable->selectedItems();
        if (!selected.isEmpty()) {
            emit methodChosen(MethodOfRow(selected.front()->row()));
        }
    });

    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("reportCardProgress"));
    // A range of 0 to 0 shows a busy bar until the first report brings a total.
    m_pProgress->setRange(0, 0);
    layout->addWidget(m_pProgress);
    m_pStatus = new QLabel(QStringLiteral("Computing..."), this);
    m_pStatus->setObjectName(QStringLiteral("reportCardStatus"));
    layout->addWidget(m_pStatus);
    m_pButton = new QPushButton(QStringLiteral("Close"), this);
    layout->addWidget(m_pButton, 0, Qt::AlignRight);
    connect(m_pButton, &QPushButton::clicked, this, &CReportCardDialog::reject);

    // The worker only reads the picture and the methods, which stay put until it has been
    // joined; what it reports is queued to this dialog. It leaves a core to the window.
    m_Worker = std::thread([this] {
        const int methods = static_cast<int>(m_Methods.size());
        const auto report = [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { OnProgress(done, total); }, Qt::QueuedConnection);
        };
        CReportCard card(m_Methods);
        // With 8 hardware threads this asks for 7. hardware_concurrency() may return 0 when the
        // count is unknown, and std::max turns the resulting -1 into 1.
        card.SetThreads(std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1));
        // The CPU's figures are the first half of the bar, the round trip's bands the second.
        std::vector<ReportRow> rows = card.MeasureOnCpu(
            m_Picture, [&](int done, int) { report(done, 2 * methods); }, &m_Cancel);
        QString failure;
        if (!m_Cancel) {
            const CRoundTripScore::Outcome trip = CRoundTripScore::ScoreOnOwnContext(
                m_Picture, CReportCard::FittingFactors(m_Picture),
                [&](std::int64_t done, std::int64_t total) {
                    // With 20 methods the bar has 40 steps, and 5 of 10 bands done gives 20 + 20 *
                    // 5 / 10 = 30. Multiplying before dividing keeps the fraction, and std::max
                    // avoids dividing by a total of 0.
                    report(methods +
                               static_cast<int>(methods * done / std::max<std::int64_t>(total, 1)),
                           2 * methods);
                },
                &m_Cancel, m_Methods);
            // A round trip broken off by m_Cancel is not reported as a failure. After a real
            // failure the CPU figures are still shown, with the reason in the status line.
            if (!CReportCard::AddRoundTrip(rows, trip) && !m_Cancel) {
                failure = QString::fromStdString(trip.failure);
            }
        }
        // Posted after a cancel as well; if the dialog is destroyed first, Qt drops the pending
        // call.
        QMetaObject::invokeMethod(
            this, [this, rows, failure] { OnFinished(rows, failure); }, Qt::QueuedConnection);
    });
}

// The join has to come before the members go, since the worker reads m_Picture and m_Methods and
// posts to this dialog.
CReportCardDialog::~CReportCardDialog() {
    m_Cancel = true;
    if (m_Worker.joinable()) {
        m_Worker.join();
    }
}

void CReportCardDialog::Open(QWidget* parent, CGLSetup& setup, const CGLTexture& texture, int width,
                             int height, const std::function<void(const MethodChoice&)>& show) {
    RoundTrip::Picture picture;
    const bool read = setup.MakeCurrent() &&
                      CRoundTripScore::ReadTexture(
                          [&setup](const char* name) { return setup.ResolveEntryPoint(name); },
                          texture, width, height, picture);
    if (!read) {
        ShowNotice(parent,
                   QStringLiteral("The picture could not be read back for the report card."));
        return;
    }
    // exec() returns once the dialog is closed, and the destructor at the end of this scope then
    // waits for the worker, so no work is left running when Open returns.
    CReportCardDialog dialog(std::move(picture), parent);
    connect(&dialog, &CReportCardDialog::methodChosen, parent, show);
    dialog.exec();
}

MethodChoice CReportCardDialog::MethodOfRow(int row) const {
    // The key moves with its item when the table is sorted, so it still names the right method
    // where the row number would not. A key that does not parse gives a default MethodChoice.
    const QTableWidgetItem* item = m_pTable->item(row, 0);
    const MethodParse parse = ParseMethodKey(
        item != nullptr ? item->data(Qt::UserRole).toString().toStdString() : std::string());
    return parse.method.value_or(MethodChoice());
}

void CReportCardDialog::OnProgress(int done, int total) {
    // A report arriving after OnFinished would pull the full bar back, so it is ignored.
    if (m_bRunning) {
        m_pProgress->setRange(0, total);
        m_pProgress->setValue(done);
    }
}

void CReportCardDialog::OnFinished(const std::vector<ReportRow>& rows, const QString& failure) {
    m_bRunning = false;
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(1);
    // With sorting on, setItem could move row r while it is being filled, and its remaining cells
    // would land in another method's row.
    m_pTable->setSortingEnabled(false);
    m_pTable->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const ReportRow& row = rows[static_cast<std::size_t>(r)];
        // Shown by its caption, known by its key.
        auto* method = new QTableWidgetItem(QString::fromStdString(row.method.Caption()));
        method->setData(Qt::UserRole, QString::fromStdString(row.method.Key()));
        m_pTable->setItem(r, 0, method);
        const std::vector<double> figures = Figures(row);
        for (int c = 0; c < kFigureColumns; ++c) {
            auto* item =
                new CFigureItem(figures[static_cast<std::size_t>(c)], kColumns[c].decimals);
            if (c == 8) {
                // Only the text changes; the stored 1 or 0 still decides the sorting.
                item->setText(row.figures.interpolating ? QStringLiteral("yes")
                                                        : QStringLiteral("no"));
            }
            m_pTable->setItem(r, c + 1, item);
        }
    }
    // The table's own order until a heading is clicked.
    m_pTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the header's indicator, so the indicator has to be
    // cleared before this call.
    m_pTable->setSortingEnabled(true);
    m_pStatus->setText(failure.isEmpty()
                           ? QStringLiteral("Done: %1 methods.").arg(rows.size())
                           : QStringLiteral("The round trip could not be computed: ") + failure);
}

// The Close button, Escape and the window's own close box all come through here.
void CReportCardDialog::reject() {
    // Closing stops the work; the destructor waits for it.
    m_Cancel = true;
    QDialog::reject();
}
