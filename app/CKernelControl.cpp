/*
 * Links the kernel panel to the single view, the All In One tiles, the B-C map and the stored
 * settings. A change in the panel arrives as kernelChanged, is stored, announced by choiceChanged
 * and then drawn by the private Show; a family kernel set from code goes into the panel first and
 * ends in a click on its button. Start has to run once the GL context exists: until then changes
 * are only stored and announced. Without shaders no family kernel is drawn here, but tiles can
 * still be chosen.
 */
#include "CKernelControl.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

#include "CBcMapWindow.h"
#include "CGLSetup.h"
#include "CKernelPanel.h"
#include "CViewLayout.h"
#include "CWindowSettings.h"
#include "InterpolationType.h"
#include "KernelTable.h"

namespace {

const QString kNeedsShaders = QStringLiteral(
    "Needs the shader extensions (GL_ARB_fragment_shader, GL_ARB_vertex_shader), which this "
    "driver lacks");

// A family kernel always counts as needing shaders; another method does only when it has a shader
// resource, 0 meaning none.
bool NeedsShaders(const MethodChoice& method) {
    return method.IsFamily() || method.ShaderResource() != 0;
}

QString Text(const MethodChoice& method) {
    return QString::fromStdString(method.Caption());
}

}  // namespace

CKernelControl::CKernelControl(CKernelPanel* panel, QButtonGroup* methods, CViewLayout& layout,
                               CGLSetup& setup, CWindowSettings& settings,
                               std::function<void()> repaint)
    : QObject(panel),
      m_pPanel(panel),
      m_pMethods(methods),
      m_Layout(layout),
      m_GLSetup(setup),
      m_Settings(settings),
      m_Repaint(std::move(repaint)) {
    connect(m_pPanel, &CKernelPanel::kernelChanged, this, [this] {
        m_Settings.SetMoreKernel(m_pPanel->Kernel());
        emit choiceChanged(Choice());
        if (m_bStarted && m_bShaders) {
            // setChecked, unlike click, emits no clicked signal, so the button's click handling
            // does not run as well and the kernel is drawn once, by Show below.
            m_pPanel->Button()->setChecked(true);
            m_Settings.SetMethod(CKernelPanel::kButtonId);
            Show();
        }
    });
    connect(m_pPanel, &CKernelPanel::tileSetRequested, this,
            [this] { ChooseTiles(m_pPanel->window()); });
    connect(m_pPanel, &CKernelPanel::bcMapRequested, this, &CKernelControl::OpenBcMap);
}

void CKernelControl::Start(bool shadersAvailable) {
    m_bShaders = shadersAvailable;
    // SetKernel emits nothing, so restoring the kernel neither writes it back to the settings nor
    // draws it; that is why choiceChanged is emitted by hand at the end.
    if (const auto kept = m_Settings.MoreKernelFamily()) {
        m_pPanel->SetKernel(*kept);
    }
    m_pPanel->SetShadersAvailable(shadersAvailable);
    TileSet tiles = DefaultTiles();
    const QStringList names = m_Settings.Tiles();
    // The kept tiles are taken as a whole or not at all: one key that does not parse, or that
    // needs shaders the driver lacks, ends the loop and leaves the layout's tiles as they were.
    bool keptTiles = names.size() == int(tiles.size());
    for (int i = 0; keptTiles && i < names.size(); ++i) {
        const MethodParse parsed = ParseMethodKey(names[i].toStdString());
        keptTiles = parsed.method && (shadersAvailable || !NeedsShaders(*parsed.method));
        // A reference is not loaded at start: its tile shows the default method.
        if (keptTiles && !parsed.method->IsReference()) {
            tiles[size_t(i)] = *parsed.method;
        }
    }
    if (keptTiles) {
        m_Layout.SetTiles(tiles);
    }
    m_bStarted = true;
    emit choiceChanged(Choice());
}

MethodChoice CKernelControl::Choice() const {
    return MethodChoice::Family(m_pPanel->Kernel());
}

bool CKernelControl::IsShown() const {
    return !m_Layout.IsAllInOne() && m_Layout.Method() == Choice();
}

// True tells that the button was this one, even when Show could draw nothing.
bool CKernelControl::Choose(unsigned buttonId) {
    if (buttonId != CKernelPanel::kButtonId) {
        return false;
    }
    Show();
    return true;
}

void CKernelControl::Show() {
    // The flags are tested first, so the context is made current only when there is something to
    // draw. It has to be current before the layout takes the method, which can mean building a
    // program.
    if (!m_bStarted || !m_bShaders || !m_GLSetup.MakeCurrent()) {
        return;
    }
    // A family kernel after a family kernel keeps the program: new weights, no new build.
    m_Layout.SelectMethod(Choice());
    m_Repaint();
}

void CKernelControl::Step(int delta) {
    if (m_bShaders) {
        m_pPanel->Step(delta);
    }
}

void CKernelControl::Show(const MethodChoice& method) {
    if (method.IsFixed()) {
        const kernels::KernelEntry* entry = kernels::FixedKernelEntry(method.Type());
        if (QAbstractButton* button =
                entry != nullptr ? m_pMethods->button(int(entry->fixed.buttonId)) : nullptr) {
            button->click();
        }
        return;
    }
    if (!m_bShaders) {
        return;
    }
    // SetKernel does not emit kernelChanged, so the storing and announcing of its handler are
    // repeated here. The click then takes the button's usual path; a disabled button would ignore
    // it.
    m_pPanel->SetKernel(method.Kernel());
    m_Settings.SetMoreKernel(m_pPanel->Kernel());
    emit choiceChanged(Choice());
    m_pPanel->Button()->click();
}

void CKernelControl::OpenBcMap() {
    const auto cross = [this] {
        const kernels::KernelFamily& kernel = m_pPanel->Kernel();
        return kernel.Kind() == kernels::FamilyKind::Cubic
                   ? std::optional<QPointF>(QPointF(kernel.B(), kernel.C()))
                   : std::nullopt;
    };
    // The connections are made along with the window, so opening it again does not add second
    // ones.
    if (m_pBcMap == nullptr) {
        m_pBcMap = new CBcMapWindow(m_pPanel->window());
        connect(m_pBcMap, &CBcMapWindow::bcChosen, this, [this](double b, double c) {
            const kernels::KernelFamily& shown = m_pPanel->Kernel();
            Show(MethodChoice::Family(kernels::KernelFamily::Cubic(b, c)
                                          .WithBlur(shown.Blur())
                                          .WithTaper(shown.Taper())));
        });
        connect(m_pPanel, &CKernelPanel::kernelChanged, m_pBcMap,
                [this, cross] { m_pBcMap->SetCurrent(cross()); });
        // Show(method) changes the kernel without kernelChanged, so a point chosen on the map, or
        // a method set from elsewhere, reaches the cross through this signal.
        connect(this, &CKernelControl::choiceChanged, m_pBcMap,
                [this, cross] { m_pBcMap->SetCurrent(cross()); });
    }
    m_pBcMap->SetCurrent(cross());
    m_pBcMap->show();
    m_pBcMap->raise();
}

std::vector<CTileSetDialog::Entry> CKernelControl::Offered(const MethodChoice& current,
                                                           bool shadersAvailable, bool reference) {
    std::vector<CTileSetDialog::Entry> offered;
    bool listed = false;
    const auto add = [&](const MethodChoice& method) {
        const bool usable = shadersAvailable || !NeedsShaders(method);
        offered.push_back({QString::fromStdString(method.Key()), Text(method), usable,
                           usable ? QString() : kNeedsShaders});
    };
    for (const MethodChoice& method : MethodPresets()) {
        add(method);
        listed = listed || method == current;
    }
    if (!listed) {
        add(current);
    }
    if (reference) {
        add(MethodChoice::Reference());
    }
    return offered;
}

void CKernelControl::ChooseTiles(QWidget* parent) {
    QStringList current;
    QStringList defaults;
    for (std::size_t i = 0; i < DefaultTiles().size(); ++i) {
        current << QString::fromStdString(m_Layout.Tiles()[i].Key());
        defaults << QString::fromStdString(DefaultTiles()[i].Key());
    }
    CTileSetDialog dialog(Offered(Choice(), m_bShaders, m_Layout.Reference() != nullptr), current,
                          defaults, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    TileSet tiles = DefaultTiles();
    const QStringList names = dialog.Tiles();
    // A key that does not parse leaves the default tile in its place. The dialog has to return a
    // name for each tile, as the index runs over the tiles.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const MethodParse parsed = ParseMethodKey(names[int(i)].toStdString());
        if (parsed.method) {
            tiles[i] = *parsed.method;
        }
    }
    SetTiles(tiles);
}

void CKernelControl::SetTiles(const TileSet& tiles) {
    QStringList names;
    for (const MethodChoice& method : tiles) {
        names << QString::fromStdString(method.Key());
    }
    // Stored before the context is tried, so the choice is kept for the next run even when it
    // cannot be drawn now.
    m_Settings.SetTiles(names);
    if (!m_GLSetup.MakeCurrent()) {
        return;
    }
    m_Layout.SetTiles(tiles);
    if (!m_Layout.IsAllInOne()) {
        // Shown at once, as the All In One button shows it.
        m_pMethods->button(int(InterpolationType::kAllInOneButton))->click();
    }
    m_Repaint();
}
