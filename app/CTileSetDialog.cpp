/*
 * Fills seven combo boxes with one shared list of methods and turns the selections back into
 * command names. Each row shows the entry's text and carries its command name as item data; Show
 * searches that data to select a row, and Tiles reads it back. The constructor completes the list
 * of entries, then builds the boxes, and selects last. OK and Cancel only close the dialog, and
 * Tiles reports whatever the boxes hold at the time of the call.
 */
#include "CTileSetDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <algorithm>

CTileSetDialog::CTileSetDialog(std::vector<Entry> offered, const QStringList& tiles,
                               QStringList defaults, QWidget* parent)
    : QDialog(parent), m_Offered(std::move(offered)), m_Defaults(std::move(defaults)) {
    setObjectName(QStringLiteral("tileSetDialog"));
    setWindowTitle(QStringLiteral("All In One Tiles"));
    // A name missing from the offer must get its entry before the boxes are filled, or Show would
    // not find it and would select the first row instead. The search runs over the growing list,
    // so a missing name given for two tiles, say "cubic:0.3:0.3", is added once.
    for (const QString& name : tiles) {
        const bool known = std::any_of(m_Offered.begin(), m_Offered.end(),
                                       [&](const Entry& entry) { return entry.name == name; });
        if (!known) {
            m_Offered.push_back({name, name, true, QString()});
        }
    }
    auto* rows = new QVBoxLayout(this);
    // The order the tiles are drawn in: CViewLayout places tile i at column i % 3, row i / 3
    // from the bottom.
    auto* hint = new QLabel(QStringLiteral("The seven methods All In One shows: Tile 1 at the "
                                           "bottom left, then rightwards and row by row upwards, "
                                           "Tile 7 alone at the top left"),
                            this);
    hint->setObjectName(QStringLiteral("tileSetHint"));
    rows->addWidget(hint);
    auto* form = new QFormLayout;
    rows->addLayout(form);
    for (int tile = 0; tile < kTiles; ++tile) {
        auto* choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("tile%1").arg(tile + 1));
        choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // QComboBox has no call to disable a single row; its default model is a
        // QStandardItemModel, whose items can be disabled one by one.
        auto* model = qobject_cast<QStandardItemModel*>(choice->model());
        for (const Entry& entry : m_Offered) {
            choice->addItem(entry.text, entry.name);
            if (!entry.enabled) {
                // The row just added is the last one, count() - 1. Disabling it stops the user
                // from picking it, while setCurrentIndex can still select it for a tile that
                // already holds that method.
                model->item(choice->count() - 1)->setEnabled(false);
                choice->setItemData(choice->count() - 1, entry.why, Qt::ToolTipRole);
            }
        }
        m_Choices[static_cast<size_t>(tile)] = choice;
        form->addRow(QStringLiteral("Tile %1").arg(tile + 1), choice);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the reset role triggers neither accepted nor rejected, so the dialog stays
    // open and the button needs its own clicked connection.
    QPushButton* defaultButton =
        buttons->addButton(QStringLiteral("Default"), QDialogButtonBox::ResetRole);
    defaultButton->setObjectName(QStringLiteral("tileSetDefault"));
    defaultButton->setToolTip(QStringLiteral("The seven fixed methods, as All In One starts"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("tileSetOk"));
    rows->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaultButton, &QPushButton::clicked, this, [this] { SetDefaults(); });
    // Show uses every pointer in m_Choices, so this has to wait until the loop has set them all.
    Show(tiles);
}

void CTileSetDialog::Show(const QStringList& tiles) {
    for (int tile = 0; tile < kTiles; ++tile) {
        QComboBox* choice = m_Choices[static_cast<size_t>(tile)];
        // A name that is not in the list, or a tile beyond the end of a short list, gives -1,
        // which the next line turns into row 0. With five names, tiles 6 and 7 show the first
        // method.
        const int index = tile < tiles.size() ? choice->findData(tiles[tile]) : -1;
        choice->setCurrentIndex(std::max(0, index));
    }
}

void CTileSetDialog::SetDefaults() {
    Show(m_Defaults);
}

QStringList CTileSetDialog::Tiles() const {
    QStringList names;
    for (const QComboBox* choice : m_Choices) {
        names << choice->currentData().toString();
    }
    return names;
}
