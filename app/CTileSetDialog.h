#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class QComboBox;

// The seven methods All In One shows, tile by tile from the top left: seven lists of every
// method the window knows (the seven fixed ones and the family's kernels), a "Default" button
// that puts back the seven fixed methods, OK and Cancel. Methods are passed by their command
// names ("nearest", "mitchell", "cubic:0.3:0.3"), which is how the window keeps them.
class CTileSetDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTiles = 7;

    struct Entry {
        // The command name.
        QString name;
        // What the list shows.
        QString text;
        // Greyed, with `why` as its tooltip, when it cannot be drawn here.
        bool enabled = true;
        QString why;
    };

    // `offered`: every method in the lists' order; `tiles` and `defaults` seven names each. A
    // name in `tiles` that is not offered is added at the end of the lists.
    CTileSetDialog(std::vector<Entry> offered, const QStringList& tiles, QStringList defaults,
                   QWidget* parent = nullptr);

    // The seven names as the lists show them now.
    QStringList Tiles() const;
    QComboBox* Choice(int tile) const { return m_Choices[static_cast<size_t>(tile)]; }
    // Puts the seven default methods back in the lists.
    void SetDefaults();

private:
    void Show(const QStringList& tiles);

    std::vector<Entry> m_Offered;
    QStringList m_Defaults;
    std::array<QComboBox*, kTiles> m_Choices{};
};
