/*
 * Fills a read-only two-column table from the key table, one row per entry, with the version text
 * and a Close button beneath. Everything is built in the constructor and needs no update later,
 * since the key table doesn't change while the program runs.
 */
#include "CKeysHelpDlg.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "CAboutDlg.h"
#include "CKeyMap.h"

CKeysHelpDlg::CKeysHelpDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("keysHelp"));
    setWindowTitle(QStringLiteral("Texelscope Keys"));
    auto* rows = new QVBoxLayout(this);
    const std::span<const CKeyMap::Entry> table = CKeyMap::Table();
    m_pKeys = new QTableWidget(static_cast<int>(table.size()), 2, this);
    m_pKeys->setObjectName(QStringLiteral("helpKeys"));
    m_pKeys->setHorizontalHeaderLabels({QStringLiteral("key or mouse"), QStringLiteral("does")});
    m_pKeys->verticalHeader()->hide();
    m_pKeys->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pKeys->setSelectionMode(QAbstractItemView::NoSelection);
    m_pKeys->setWordWrap(true);
    for (int row = 0; row < m_pKeys->rowCount(); ++row) {
        const CKeyMap::Entry& entry = table[static_cast<size_t>(row)];
        // The table widget takes ownership of the items. Row n shows entry n, as the row count was
        // taken from the same span.
        m_pKeys->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(entry.keys)));
        m_pKeys->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(entry.does)));
    }
    m_pKeys->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pKeys->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Row heights come from the wrapped text, so the items have to be in place first.
    m_pKeys->resizeRowsToContents();
    rows->addWidget(m_pKeys);
    auto* version = new QLabel(CAboutDlg::VersionText(), this);
    version->setObjectName(QStringLiteral("helpVersion"));
    version->setTextFormat(Qt::PlainText);
    rows->addWidget(version);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    rows->addWidget(buttons);
    // Close has the reject role in a button box, so pressing it fires `rejected`, not `accepted`.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(760, 640);
}
