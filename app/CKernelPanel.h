#pragma once

#include <QGroupBox>

#include "KernelFamily.h"

class QComboBox;
class QDoubleSpinBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The "More kernels" control: a ninth entry beside the method group that shows one kernel of the
// family (KernelFamily) in the single view, chosen by name, with B and C for the cubics (and a
// list of the cubic presets that fills them) and the radius for Lanczos. Every change the user
// makes is sent at once as the whole kernel; the window draws it. Its radio button joins the
// method group's exclusive buttons, so that choosing it unchecks the others and the reverse.
class CKernelPanel : public QGroupBox {
    Q_OBJECT
public:
    // The radio button's number in the method group, after the original controls' numbers.
    static constexpr unsigned kButtonId = 1015;
    static constexpr int kHeight = 118;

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
    // the free cubic.
    static QStringList Names();
    static constexpr const char* kFreeCubic = "cubic";

signals:
    void kernelChanged(const kernels::KernelFamily& kernel);
    void tileSetRequested();

private:
    // The user's change of any control: the kernel they now describe, shown and sent.
    void Choose(const kernels::KernelFamily& kernel, bool freeCubic);
    void ShowKernel();
    kernels::KernelFamily FromName(const QString& name) const;

    kernels::KernelFamily m_Kernel = kernels::KernelFamily::Cubic(1.0 / 3.0, 1.0 / 3.0);
    // The last cubic chosen, what the free cubic starts from.
    kernels::KernelFamily m_LastCubic = m_Kernel;
    int m_nLastRadius = 3;
    // Whether the list shows the free cubic rather than the preset that has the same B and C.
    bool m_bFreeCubic = false;
    bool m_bShowing = false;
    bool m_bShaders = true;
    QRadioButton* m_pButton = nullptr;
    QComboBox* m_pName = nullptr;
    QDoubleSpinBox* m_pB = nullptr;
    QDoubleSpinBox* m_pC = nullptr;
    QComboBox* m_pCubicPreset = nullptr;
    QSpinBox* m_pRadius = nullptr;
    QPushButton* m_pTiles = nullptr;
};
