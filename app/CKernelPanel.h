#pragma once

#include <QGroupBox>
#include <array>

#include "KernelFamily.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The "More kernels" control: a ninth entry beside the method group that shows one kernel of the
// family (KernelFamily) in the single view, chosen by name, with B and C for the cubics (and a
// list of the cubic presets that fills them), the parameters of the other entries that have some
// (a radius, sigma, beta), the blur and taper every family kernel takes, whether a separable
// entry is drawn polar and the anti-ringing strength. Every change the user
// makes is sent at once as the whole kernel; the window draws it. Its radio button joins the
// method group's exclusive buttons, so that choosing it unchecks the others and the reverse.
class CKernelPanel : public QGroupBox {
    Q_OBJECT
public:
    // The radio button's number in the method group, after the first controls' numbers.
    static constexpr unsigned kButtonId = 1015;
    static constexpr int kHeight = 146;
    // The most parameters an entry other than the cubic has (kaiser's R and beta).
    static constexpr int kParameterBoxes = 2;

    explicit CKernelPanel(QWidget* parent);

    QRadioButton* Button() const { return m_pButton; }
    const kernels::KernelFamily& Kernel() const { return m_Kernel; }
    // Shows `kernel` without sending it.
    void SetKernel(const kernels::KernelFamily& kernel);
    // The next (1) or previous (-1) entry of the name list, sent as if the user had picked it.
    void Step(int delta);
    // Without the shader extensions no family kernel can be drawn: the whole control is greyed
    // and its tooltip says why.
    void SetShadersAvailable(bool available);
    bool ShadersAvailable() const { return m_bShaders; }

    // The names the list offers, in its order: the family presets that are no fixed method, then
    // the entries with parameters that no preset is named after (lanczos, whose default is
    // lanczos3, and the free cubic), each of any parameters.
    static QStringList Names();
    static constexpr const char* kFreeCubic = "cubic";

signals:
    void kernelChanged(const kernels::KernelFamily& kernel);
    void tileSetRequested();
    void bcMapRequested();

private:
    // The user's change of any control: the kernel they now describe, shown and sent. `free`:
    // the list shows the kernel's entry of any parameters rather than a preset of the same ones.
    void Choose(const kernels::KernelFamily& kernel, bool free);
    // `kernel` with the blur and taper of the kernel shown, each within what `kernel` takes, and
    // its polar drawing and strength; a blur or strength left at the shown entry's own gives
    // way to `kernel`'s own.
    kernels::KernelFamily Carried(const kernels::KernelFamily& kernel) const;
    void ShowKernel();
    void ShowParameters();
    kernels::KernelFamily FromName(const QString& name) const;

    kernels::KernelFamily m_Kernel = kernels::KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0);
    // The last cubic chosen, what the free cubic starts from.
    kernels::KernelFamily m_LastCubic = m_Kernel;
    // The last kernel chosen whose parameters the third row edits: the row shows them, greyed,
    // while a kernel without any is chosen.
    kernels::KernelFamily m_LastParametric = kernels::KernelFamily::Lanczos(3);
    // Whether the list shows the kernel's entry rather than the preset of the same parameters.
    bool m_bFree = false;
    bool m_bShowing = false;
    bool m_bShaders = true;
    QRadioButton* m_pButton = nullptr;
    QComboBox* m_pName = nullptr;
    QDoubleSpinBox* m_pB = nullptr;
    QDoubleSpinBox* m_pC = nullptr;
    QComboBox* m_pCubicPreset = nullptr;
    std::array<QLabel*, kParameterBoxes> m_ParameterLabels{};
    std::array<QDoubleSpinBox*, kParameterBoxes> m_Parameters{};
    QDoubleSpinBox* m_pBlur = nullptr;
    QDoubleSpinBox* m_pTaper = nullptr;
    QCheckBox* m_pPolar = nullptr;
    QDoubleSpinBox* m_pAntiring = nullptr;
    QPushButton* m_pTiles = nullptr;
};
