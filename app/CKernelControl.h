#pragma once

#include <QObject>
#include <functional>
#include <vector>

#include "CTileSetDialog.h"
#include "MethodChoice.h"

class CBcMapWindow;
class CGLSetup;
class CKernelPanel;
class CViewLayout;
class CWindowSettings;
class QButtonGroup;
class QWidget;

// The family's kernels in the window: the "More kernels" panel's choice into the single view (a
// change of parameters hands the program new weights, it builds none), K's steps through the
// kernels, All In One's seven tiles chosen in their dialog, and both kept for the next run.
class CKernelControl : public QObject {
    Q_OBJECT
public:
    CKernelControl(CKernelPanel* panel, QButtonGroup* methods, CViewLayout& layout, CGLSetup& setup,
                   CWindowSettings& settings, std::function<void()> repaint);

    // Once the context and the layout exist: the kernel and the tiles of the last run, and the
    // panel greyed out where the driver runs no shaders.
    void Start(bool shadersAvailable);
    // A method button was chosen: true when it was "More kernels", which is then shown.
    bool Choose(unsigned buttonId);
    // The panel's kernel as a method.
    MethodChoice Choice() const;
    // Whether the single view shows it.
    bool IsShown() const;
    // K (1) and Shift+K (-1): the next or previous kernel of the list, shown at once.
    void Step(int delta);
    // The tile-set dialog; on OK the tiles are set and All In One is shown.
    void ChooseTiles(QWidget* parent);
    // Shows `method` in the single view as if its button, or its kernel in the panel, had been
    // chosen.
    void Show(const MethodChoice& method);
    // The B-C map's window, made on first use; its choice shown as the panel's cubic.
    void OpenBcMap();
    // Sets the tiles as the dialog does, without it.
    void SetTiles(const TileSet& tiles);

    // What the tile-set dialog and the comparison's lists offer: every preset, then `current` when
    // it is none of them; the ones that need shaders greyed out without them; then "Reference"
    // while a reference is loaded.
    static std::vector<CTileSetDialog::Entry> Offered(const MethodChoice& current,
                                                      bool shadersAvailable,
                                                      bool reference = false);

signals:
    // The panel's kernel changed (for the comparison's lists).
    void choiceChanged(const MethodChoice& choice);

private:
    void Show();

    CKernelPanel* m_pPanel;
    QButtonGroup* m_pMethods;
    CViewLayout& m_Layout;
    CGLSetup& m_GLSetup;
    CWindowSettings& m_Settings;
    std::function<void()> m_Repaint;
    bool m_bStarted = false;
    bool m_bShaders = true;
    CBcMapWindow* m_pBcMap = nullptr;
};
