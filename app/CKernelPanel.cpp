/*
 * Builds the kernel controls and keeps them in step with one current kernel. A user's change goes
 * from a control's signal to Choose, which stores the kernel through SetKernel, refreshes the
 * controls through ShowKernel and then emits kernelChanged; SetKernel called from outside does the
 * same without the signal. The last cubic and the last Lanczos radius are remembered apart from
 * the current kernel, so switching kind loses neither. m_bShowing marks the time in which the code
 * itself fills the controls, so that the spin boxes' signals are not taken for the user's.
 */
#include "CKernelPanel.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "InterpolationType.h"

using kernels::FamilyKind;
using kernels::KernelFamily;

namespace {

const QString kNeedsShaders = QStringLiteral(
    "Needs the shader extensions (GL_ARB_fragment_shader, GL_ARB_vertex_shader), which this "
    "driver lacks");

// A preset that is also a fixed method of the method group.
bool IsFixedMethod(const char* name) {
    // The names are compared exactly, case included; a match keeps the preset out of the name
    // list, since the method group already offers it.
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (QLatin1String(info.commandName) == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

QStringList CKernelPanel::Names() {
    QStringList names;
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        if (!IsFixedMethod(preset.name)) {
            names << QString::fromLatin1(preset.name);
        }
    }
    // Added without a condition, so the list is never empty and Step can divide by its count.
    names << QString::fromLatin1(kFreeCubic);
    return names;
}

CKernelPanel::CKernelPanel(QWidget* parent) : QGroupBox(QStringLiteral("Kernel family"), parent) {
    setObjectName(QStringLiteral("kernelPanel"));
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 2, 8, 6);
    rows->setSpacing(4);
    const auto row = [rows] {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        rows->addLayout(line);
        return line;
    };
    const auto label = [this](QHBoxLayout* line, const QString& text, const QString& tip) {
        auto* caption = new QLabel(text, this);
        caption->setToolTip(tip);
        line->addWidget(caption);
    };

    QHBoxLayout* first = row();
    m_pButton = new QRadioButton(QStringLiteral("More kernels"), this);
    m_pButton->setObjectName(QStringLiteral("control%1").arg(kButtonId));
    m_pButton->setToolTip(
        QStringLiteral("The kernel chosen on the right in the main view (key 9)"));
    first->addWidget(m_pButton);
    m_pName = new QComboBox(this);
    m_pName->setObjectName(QStringLiteral("kernelName"));
    m_pName->setToolTip(
        QStringLiteral("The kernel by name; drawn at once (K: next, Shift+K: previous)"));
    for (const QString& name : Names()) {
        // The visible text may differ from the name, so the name is also kept as item data, and
        // lookups go by that data.
        m_pName->addItem(name == QLatin1String(kFreeCubic) ? QStringLiteral("cubic (B, C)") : name,
                         name);
    }
    first->addWidget(m_pName, 1);

    QHBoxLayout* second = row();
    const QString cubicTip = QStringLiteral("The cubic's parameters, each from -1 to 2");
    const auto parameter = [this, second, &label, &cubicTip](const QString& name,
                                                             const QString& objectName) {
        label(second, name, cubicTip);
        auto* spin = new QDoubleSpinBox(this);
        spin->setObjectName(objectName);
        spin->setRange(KernelFamily::kMinParameter, KernelFamily::kMaxParameter);
        spin->setDecimals(4);
        spin->setSingleStep(0.05);
        // Without this, each typed digit could emit valueChanged and send a half-typed parameter
        // as a new kernel.
        spin->setKeyboardTracking(false);
        spin->setToolTip(cubicTip + QStringLiteral(" (") + name + QStringLiteral(")"));
        second->addWidget(spin);
        return spin;
    };
    m_pB = parameter(QStringLiteral("B"), QStringLiteral("kernelB"));
    m_pC = parameter(QStringLiteral("C"), QStringLiteral("kernelC"));
    label(second, QStringLiteral("as"), QStringLiteral("The cubic presets"));
    m_pCubicPreset = new QComboBox(this);
    m_pCubicPreset->setObjectName(QStringLiteral("kernelCubicPreset"));
    m_pCubicPreset->setToolTip(QStringLiteral("Fills B and C with a named cubic's"));
    // The empty data marks an entry that names no preset: picking it changes nothing, and
    // ShowKernel falls back to it, at index 0, for a cubic without a preset name and for other
    // kinds.
    m_pCubicPreset->addItem(QStringLiteral("(own)"), QString());
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        if (preset.kernel.Kind() == FamilyKind::Cubic) {
            m_pCubicPreset->addItem(QString::fromLatin1(preset.name),
                                    QString::fromLatin1(preset.name));
        }
    }
    second->addWidget(m_pCubicPreset, 1);

    QHBoxLayout* third = row();
    const QString radiusTip = QStringLiteral("Lanczos: the radius r, 2 to 4 (2r x 2r taps)");
    label(third, QStringLiteral("Lanczos radius"), radiusTip);
    m_pRadius = new QSpinBox(this);
    m_pRadius->setObjectName(QStringLiteral("kernelRadius"));
    m_pRadius->setRange(KernelFamily::kMinLanczosRadius, KernelFamily::kMaxLanczosRadius);
    m_pRadius->setToolTip(radiusTip);
    third->addWidget(m_pRadius);
    third->addStretch(1);
    m_pTiles = new QPushButton(QStringLiteral("All In One tiles..."), this);
    m_pTiles->setObjectName(QStringLiteral("kernelTiles"));
    m_pTiles->setAutoDefault(false);
    m_pTiles->setToolTip(QStringLiteral("Choose the seven methods All In One shows (T)"));
    third->addWidget(m_pTiles);

    ShowKernel();
    // activated comes only from the user's choice, not from setCurrentIndex, so the combo box
    // handlers need no m_bShowing check.
    connect(m_pName, &QComboBox::activated, this, [this] {
        const QString name = m_pName->currentData().toString();
        Choose(FromName(name), name == QLatin1String(kFreeCubic));
    });
    connect(m_pCubicPreset, &QComboBox::activated, this, [this] {
        const QString name = m_pCubicPreset->currentData().toString();
        if (!name.isEmpty()) {
            const KernelFamily kernel = FromName(name);
            // bspline and catmull-rom are not in the name list: they show as the free cubic.
            Choose(kernel, m_pName->findData(name) < 0);
        }
    });
    for (QDoubleSpinBox* spin : {m_pB, m_pC}) {
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_bShowing) {
                // A parameter the user left alone keeps its exact value, not the four decimals
                // its box shows.
                const auto value = [](const QDoubleSpinBox* box, double kept) {
                    return box->textFromValue(kept) == box->text() ? kept : box->value();
                };
                // At B = C = 1/3 both boxes show 0.3333. One step up in C makes its text 0.3833,
                // so C becomes 0.3833, while B's text still matches and B stays exactly 1/3.
                Choose(
                    KernelFamily::Cubic(value(m_pB, m_LastCubic.B()), value(m_pC, m_LastCubic.C())),
                    true);
            }
        });
    }
    connect(m_pRadius, &QSpinBox::valueChanged, this, [this](int radius) {
        if (!m_bShowing) {
            Choose(KernelFamily::Lanczos(radius), false);
        }
    });
    connect(m_pTiles, &QPushButton::clicked, this, [this] { emit tileSetRequested(); });
}

// Gives a kernel for any name: the free cubic's gives the last cubic, and one that does not parse
// gives the current kernel.
KernelFamily CKernelPanel::FromName(const QString& name) const {
    if (name == QLatin1String(kFreeCubic)) {
        return m_LastCubic;
    }
    const kernels::KernelParse parse = kernels::ParseKernelName(name.toStdString());
    return parse.kernel.value_or(m_Kernel);
}

void CKernelPanel::SetKernel(const KernelFamily& kernel) {
    m_Kernel = kernel;
    // A cubic whose own name is not in the list can only be shown as the free cubic; Choose may
    // still set the flag for one that is listed.
    m_bFreeCubic = kernel.Kind() == FamilyKind::Cubic &&
                   m_pName->findData(QString::fromStdString(kernel.Name())) < 0;
    if (kernel.Kind() == FamilyKind::Cubic) {
        m_LastCubic = kernel;
    } else if (kernel.Kind() == FamilyKind::Lanczos) {
        m_nLastRadius = kernel.Support();
    }
    ShowKernel();
}

void CKernelPanel::Choose(const KernelFamily& kernel, bool freeCubic) {
    SetKernel(kernel);
    // SetKernel has just picked the list entry by name. A user who chose the free cubic, or typed
    // a B and C that match a listed preset, must stay on the free cubic, so the flag is set again
    // and the controls refreshed.
    if (freeCubic && kernel.Kind() == FamilyKind::Cubic) {
        m_bFreeCubic = true;
        ShowKernel();
    }
    // Sent last, so a receiver that reads Kernel() gets the new one.
    emit kernelChanged(m_Kernel);
}

void CKernelPanel::Step(int delta) {
    const int count = m_pName->count();
    // The % operator keeps the sign of its left side, so the count is added before the second %.
    // With 8 entries, -1 from index 0 gives -1, then 7; +1 from index 7 gives 0.
    const int index = ((m_pName->currentIndex() + delta) % count + count) % count;
    const QString name = m_pName->itemData(index).toString();
    Choose(FromName(name), name == QLatin1String(kFreeCubic));
}

void CKernelPanel::ShowKernel() {
    // The spin boxes emit valueChanged from setValue too. Without the flag, setting B would make
    // its handler read C's old box and send a kernel of the new B and the old C.
    m_bShowing = true;
    const QString name = QString::fromStdString(m_Kernel.Name());
    // findData gives -1 for an unknown name, which would leave the combo box blank, so max falls
    // back to the first entry.
    m_pName->setCurrentIndex(m_bFreeCubic ? m_pName->findData(QString::fromLatin1(kFreeCubic))
                                          : std::max(0, m_pName->findData(name)));
    const bool cubic = m_Kernel.Kind() == FamilyKind::Cubic;
    // The spin boxes show the last cubic while another kind is chosen, ready to go back to.
    m_pB->setValue(m_LastCubic.B());
    m_pC->setValue(m_LastCubic.C());
    m_pCubicPreset->setCurrentIndex(cubic ? std::max(0, m_pCubicPreset->findData(name)) : 0);
    m_pRadius->setValue(m_nLastRadius);
    m_bShowing = false;
    const bool lanczos = m_Kernel.Kind() == FamilyKind::Lanczos;
    for (QWidget* part : std::initializer_list<QWidget*>{m_pB, m_pC, m_pCubicPreset}) {
        part->setEnabled(m_bShaders && cubic);
    }
    m_pRadius->setEnabled(m_bShaders && lanczos);
}

void CKernelPanel::SetShadersAvailable(bool available) {
    m_bShaders = available;
    // findChildren reaches every widget inside the group, so this also enables parts that do not
    // fit the current kind, such as the radius for a cubic; ShowKernel must come afterwards to
    // switch those off again. The tiles button is left alone and does not depend on shaders here.
    for (QWidget* part : findChildren<QWidget*>()) {
        if (part != m_pTiles) {
            part->setEnabled(available);
        }
    }
    setToolTip(available ? QString() : kNeedsShaders);
    m_pButton->setToolTip(
        available ? QStringLiteral("The kernel chosen on the right in the main view (key 9)")
                  : kNeedsShaders);
    ShowKernel();
}
