/*
 * Reads a resized picture, identifies the kernel behind it and shows the result in a modal dialog.
 * Open asks for the file and hands it to ForFile, which returns a dialog only when both reading
 * and identifying succeed; otherwise the error text goes into a notice. The constructor fills the
 * widgets once from the stored identification; after that only the plot's curve changes, as
 * ShowRow follows the current row of the ranking.
 */
#include "CIdentifyDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CIdentifyPlot.h"
#include "IdentificationText.h"
#include "Notice.h"
#include "PatternFiles.h"

namespace {

QString Number(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString FindingsText(const identify::Identification& found) {
    const identify::Recovery& r = found.recovery;
    // The argument order must match the place markers, which one arg call fills in a single pass.
    // Scales keep six significant digits, so 0.33333333 reads 0.333333, while offsets have three
    // decimals, so 0.5 reads 0.500.
    return QStringLiteral(
               "scale %1 x %2\nseparable %3\noffset %4, %5 texels\nclamped between passes: "
               "%6\nlight: %7\n\ndots: samples along x (blue) and y (orange)")
        .arg(
            QString::number(r.x.scale, 'g', 6), QString::number(r.y.scale, 'g', 6),
            found.separable ? QStringLiteral("yes") : QStringLiteral("no"),
            Number(identify::ReportedOffset(r.x), 3), Number(identify::ReportedOffset(r.y), 3),
            found.clamped ? QStringLiteral("yes") : QStringLiteral("no"),
            r.light == identify::Light::Gamma ? QStringLiteral("gamma") : QStringLiteral("linear"));
}

}  // namespace

// The initialisers depend on the member order in the class: m_Identification is moved in first,
// and the label and the table's row count are then read from the member, not from the emptied
// parameter.
CIdentifyDialog::CIdentifyDialog(identify::Identification identification, const QString& name,
                                 QWidget* parent)
    : QDialog(parent),
      m_Identification(std::move(identification)),
      m_pPlot(new CIdentifyPlot(this)),
      m_pFindings(new QLabel(FindingsText(m_Identification), this)),
      m_pRanking(new QTableWidget(static_cast<int>(m_Identification.matches.size()), 3, this)) {
    setWindowTitle(QStringLiteral("Identify - %1").arg(name));
    setObjectName(QStringLiteral("identifyDialog"));
    m_pRanking->setObjectName(QStringLiteral("identifyRanking"));
    m_pRanking->setHorizontalHeaderLabels(
        {QStringLiteral("kernel"), QStringLiteral("blur"), QStringLiteral("residual")});
    m_pRanking->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pRanking->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pRanking->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pRanking->verticalHeader()->setVisible(false);
    // Rows keep the order of matches, so a row number is also an index into matches, which ShowRow
    // relies on. Sorting the table would break that link.
    for (int row = 0; row < m_pRanking->rowCount(); ++row) {
        const identify::KernelMatch& match = m_Identification.matches[row];
        m_pRanking->setItem(row, 0,
                            new QTableWidgetItem(QString::fromStdString(match.kernel.Name())));
        m_pRanking->setItem(row, 1, new QTableWidgetItem(Number(match.kernel.blur, 3)));
        m_pRanking->setItem(row, 2, new QTableWidgetItem(QString::number(match.residual, 'g', 4)));
    }
    m_pRanking->resizeColumnsToContents();
    m_pRanking->setMinimumWidth(300);
    m_pPlot->SetSamples(identify::AxisSamples(m_Identification.recovery.x, 0),
                        identify::AxisSamples(m_Identification.recovery.y, 0));
    connect(m_pRanking, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ShowRow(row); });

    auto* side = new QVBoxLayout;
    side->addWidget(m_pFindings);
    side->addWidget(m_pRanking, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(m_pPlot, 1);
    body->addLayout(side);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);
    // An empty ranking leaves the plot with its dots and no curve. ShowRow is also called
    // directly, so the first curve does not depend on the table's signal.
    if (m_pRanking->rowCount() > 0) {
        m_pRanking->setCurrentCell(0, 0);
        ShowRow(0);
    }
}

// The table reports row -1 when it has no current cell, so the index is checked before use; the
// curve shown last then stays.
void CIdentifyDialog::ShowRow(int row) {
    if (row >= 0 && row < static_cast<int>(m_Identification.matches.size())) {
        m_pPlot->SetKernel(m_Identification.matches[row].kernel);
    }
}

CIdentifyDialog* CIdentifyDialog::ForFile(const QString& path, QWidget* parent, QString& error) {
    const identify::GreyPicture picture = PatternFiles::ReadStored(path, error);
    if (picture.values.empty()) {
        return nullptr;
    }
    std::string why;
    std::optional<identify::Identification> found = identify::Identify(picture, why);
    if (!found) {
        error = QString::fromStdString(why);
        return nullptr;
    }
    // A parent owns the dialog from here on; a caller that passes null has to delete it itself.
    return new CIdentifyDialog(std::move(*found), QFileInfo(path).fileName(), parent);
}

void CIdentifyDialog::Open(QWidget* parent) {
    const QString path = QFileDialog::getOpenFileName(
        parent, QStringLiteral("Identify a Resized Pattern"), QString(),
        QStringLiteral("Pictures (*.png *.bmp *.tga *.jpg *.jpeg)"));
    if (path.isEmpty()) {
        return;
    }
    QString error;
    CIdentifyDialog* dialog = ForFile(path, parent, error);
    if (dialog == nullptr) {
        ShowNotice(
            parent,
            QStringLiteral("Identify failed\n%1\n%2").arg(QFileInfo(path).fileName(), error));
        return;
    }
    // The dialog deletes itself when closed, so the pointer must not be used after exec returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->exec();
}
