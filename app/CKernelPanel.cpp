/*
 * Lets the user choose a kernel by name and adjust its parameters, blur, taper, polar form and
 * anti-ringing. m_Kernel holds the state and the widgets are refilled from it: an edit builds a
 * new kernel, Choose stores it through SetKernel, ShowKernel writes it back to the widgets, and
 * kernelChanged goes out last. m_bShowing is set during the refill so that the widgets' own
 * signals are not taken for edits. m_LastCubic and m_LastParametric remember earlier parameters,
 * so that leaving a kind of kernel and coming back restores them.
 */
#include "CKernelPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "InterpolationType.h"

using kernels::FamilyKind;
using kernels::KernelEntry;
using kernels::KernelFamily;

namespace {

const QString kNeedsShaders = QStringLiteral(
    "Needs the shader extensions (GL_ARB_fragment_shader, GL_ARB_vertex_shader), which this "
    "driver lacks");

// The boxes show two decimals; their limits are the nearest such values inside the kernel's.
constexpr int kDecimals = 2;
constexpr double kUnit = 0.01;

// A preset that is also a fixed method of the method group.
bool IsFixedMethod(const char* name) {
    for (const InterpolationTypeInfo& info : InterpolationType::Table()) {
        if (QLatin1String(info.commandName) == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

bool IsPresetName(const char* name) {
    const auto& presets = kernels::KernelPresets();
    return std::any_of(presets.begin(), presets.end(), [name](const kernels::KernelPreset& p) {
        return QLatin1String(p.name) == QLatin1String(name);
    });
}

// The entry with parameters that `kernel`'s function and window belong to ("lanczos" for
// lanczos2, "cubic" for mitchell), or null for a kernel without parameters.
const KernelEntry* ParametricEntry(const KernelFamily& kernel) {
    for (const KernelEntry& entry : kernels::KernelTable()) {
        // The function is compared by address, so a kernel matches only when it uses the very
        // function object of the table's entry.
        if (!entry.IsFixed() && !entry.parameters.empty() && entry.function == &kernel.Function() &&
            entry.window == kernel.Window()) {
            return &entry;
        }
    }
    return nullptr;
}

// The entry whose parameters the third row edits: any but the cubic, which has B and C above.
const KernelEntry* RowEntry(const KernelFamily& kernel) {
    return kernel.Kind() == FamilyKind::Cubic ? nullptr : ParametricEntry(kernel);
}

// What the list shows for an entry of any parameters: "Cubic (B, C)", "Lanczos (r)".
QString FreeText(const KernelEntry& entry) {
    QStringList labels;
    for (const kernels::KernelParameter& parameter : entry.parameters) {
        labels << QString::fromLatin1(parameter.label);
    }
    return QString::fromLatin1(entry.caption) + QStringLiteral(" (") +
           labels.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString RowLabel(const KernelEntry& entry, std::size_t index) {
    const QString label = QString::fromLatin1(entry.parameters[index].label);
    return index == 0 ? QString::fromLatin1(entry.name) + QLatin1Char(' ') + label : label;
}

// The widest blur that keeps the kernel's reach within the tiles' overlap, and the widest taper,
// which stays below the radius.
double BlurMaximum(const KernelFamily& kernel) {
    // Rounded down to a step the box can show, then capped at kMaxBlur: a widest blur of 2.6667
    // becomes 2.66. The 1e-9 keeps a quotient such as 249.9999999999 from dropping a whole step,
    // from 2.50 to 2.49.
    const double widest = KernelFamily::kMaxSupport / kernel.BaseRadius();
    return std::min(KernelFamily::kMaxBlur, std::floor(widest / kUnit + 1e-9) * kUnit);
}

double TaperMaximum(const KernelFamily& kernel) {
    // The last two-decimal value strictly below the radius: 3 gives 300 steps less one, so 2.99,
    // and 3.2383 gives 324 less one, so 3.23. The 1e-9 stops a quotient a hair above 300 from
    // rounding up to 301, which would let the taper equal the radius. A tiny radius gives 0.
    return std::max(0.0, std::ceil(kernel.BaseRadius() / kUnit - 1e-9) * kUnit - kUnit);
}

// A value the user left alone keeps its exact value, not the decimals its box shows.
double Kept(const QDoubleSpinBox* box, double kept) {
    // The comparison is on the text as shown: with two decimals a kept 0.98125 reads 0.98, and
    // while the box still says so the exact value is returned; once it says 0.99, the result is
    // 0.99. Carried's equality tests depend on this, since a rounded blur would look like a change
    // by the user.
    return box->textFromValue(kept) == box->text() ? kept : box->value();
}

}  // namespace

QStringList CKernelPanel::Names() {
    QStringList names;
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        if (!IsFixedMethod(preset.name)) {
            names << QString::fromLatin1(preset.name);
        }
    }
    // The free cubic is an entry of this kind too, and comes last.
    for (const KernelEntry& entry : kernels::KernelTable()) {
        if (!entry.IsFixed() && !entry.parameters.empty() && !IsPresetName(entry.name)) {
            names << QString::fromLatin1(entry.name);
        }
    }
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
        return caption;
    };
    const auto spin = [this](QHBoxLayout* line, const QString& objectName, const QString& tip) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(objectName);
        // Typing does not emit valueChanged at each keystroke, so 0.75 is not first drawn as 0 and
        // 0.7; the signal comes with Enter or when the box loses focus.
        box->setKeyboardTracking(false);
        box->setToolTip(tip);
        line->addWidget(box);
        return box;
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
    // The item's data is the plain name, which findData, FromName and Step work with; the text is
    // only for reading.
    for (const QString& name : Names()) {
        const KernelEntry* entry = kernels::FindKernelEntry(name.toStdString());
        const bool free = entry != nullptr && !IsPresetName(entry->name);
        m_pName->addItem(free               ? FreeText(*entry)
                         : entry != nullptr ? QString::fromLatin1(entry->caption)
                                            : name,
                         name);
    }
    first->addWidget(m_pName, 1);

    QHBoxLayout* second = row();
    const QString cubicTip = QStringLiteral("The cubic's parameters, each from -1 to 2");
    for (QDoubleSpinBox** box : {&m_pB, &m_pC}) {
        const QString name = box == &m_pB ? QStringLiteral("B") : QStringLiteral("C");
        label(second, name, cubicTip);
        *box = spin(second, QStringLiteral("kernel") + name,
                    cubicTip + QStringLiteral(" (") + name + QStringLiteral(")"));
        (*box)->setRange(KernelFamily::kMinParameter, KernelFamily::kMaxParameter);
        (*box)->setDecimals(4);
        (*box)->setSingleStep(0.05);
    }
    label(second, QStringLiteral("as"), QStringLiteral("The cubic presets"));
    m_pCubicPreset = new QComboBox(this);
    m_pCubicPreset->setObjectName(QStringLiteral("kernelCubicPreset"));
    m_pCubicPreset->setToolTip(QStringLiteral("Fills B and C with a named cubic's"));
    // The empty data marks this row: choosing it changes nothing, and ShowKernel falls back to it,
    // as row 0, for a cubic that no preset names. It must stay first.
    m_pCubicPreset->addItem(QStringLiteral("(own)"), QString());
    for (const kernels::KernelPreset& preset : kernels::KernelPresets()) {
        if (preset.kernel.Kind() == FamilyKind::Cubic) {
            // The two that are fixed methods go by their curve's name: these fill the family's
            // cubic, not the method's shader.
            const KernelEntry* entry = kernels::FindKernelEntry(preset.name);
            const char* text = entry == nullptr   ? preset.name
                               : entry->IsFixed() ? entry->fixed.curveName
                                                  : entry->caption;
            m_pCubicPreset->addItem(QString::fromLatin1(text), QString::fromLatin1(preset.name));
        }
    }
    second->addWidget(m_pCubicPreset, 1);
    m_pPolar = new QCheckBox(QStringLiteral("Polar"), this);
    m_pPolar->setObjectName(QStringLiteral("kernelPolar"));
    m_pPolar->setToolTip(
        QStringLiteral("Weigh each texel within the radius by its distance from the sample, over "
                       "a disc, instead of rows then columns (the ewa_ kernels are polar)"));
    second->addWidget(m_pPolar);

    // The parameters of the chosen entry: label and range follow it.
    QHBoxLayout* third = row();
    // The widest label of the whole table sets the first label's width, so the first box does not
    // shift when another kernel is chosen.
    int labelWidth = 0;
    for (const KernelEntry& entry : kernels::KernelTable()) {
        for (std::size_t i = 0; i < entry.parameters.size(); ++i) {
            labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(RowLabel(entry, i)));
        }
    }
    for (int i = 0; i < kParameterBoxes; ++i) {
        m_ParameterLabels[size_t(i)] = label(third, QString(), QString());
        m_ParameterLabels[size_t(i)]->setMinimumWidth(i == 0 ? labelWidth : 0);
        m_Parameters[size_t(i)] = spin(
            third, i == 0 ? QStringLiteral("kernelRadius") : QStringLiteral("kernelParameter2"),
            QString());
        m_Parameters[size_t(i)]->setDecimals(kDecimals);
    }
    third->addStretch(1);
    const QString antiringTip = QStringLiteral(
        "Anti-ringing strength from 0 to 1: the result pulled towards the range of the nearest "
        "texels (the 2 x 2 of a polar sample, the two innermost taps of each pass)");
    label(third, QStringLiteral("Anti-ringing"), antiringTip);
    m_pAntiring = spin(third, QStringLiteral("kernelAntiring"), antiringTip);
    m_pAntiring->setDecimals(kDecimals);
    m_pAntiring->setRange(0.0, 1.0);
    m_pAntiring->setSingleStep(0.05);

    QHBoxLayout* fourth = row();
    const QString blurTip = QStringLiteral(
        "Blur b: the kernel k(x / b), b times as wide; above 1 softer, below 1 sharper");
    label(fourth, QStringLiteral("Blur"), blurTip);
    m_pBlur = spin(fourth, QStringLiteral("kernelBlur"), blurTip);
    m_pBlur->setDecimals(kDecimals);
    m_pBlur->setSingleStep(0.1);
    const QString taperTip =
        QStringLiteral("Taper T: the kernel's top flat out to T, the rest squeezed into T to r");
    label(fourth, QStringLiteral("Taper"), taperTip);
    m_pTaper = spin(fourth, QStringLiteral("kernelTaper"), taperTip);
    m_pTaper->setDecimals(kDecimals);
    m_pTaper->setSingleStep(0.25);
    fourth->addStretch(1);
    m_pTiles = new QPushButton(QStringLiteral("All In One tiles..."), this);
    m_pTiles->setObjectName(QStringLiteral("kernelTiles"));
    m_pTiles->setAutoDefault(false);
    m_pTiles->setToolTip(QStringLiteral("Choose the seven methods All In One shows (T)"));
    fourth->addWidget(m_pTiles);
    auto* bcMap = new QPushButton(QStringLiteral("B-C..."), this);
    bcMap->setObjectName(QStringLiteral("kernelBcMap"));
    bcMap->setAutoDefault(false);
    bcMap->setToolTip(QStringLiteral("The cubics' B-C map: click or drag to choose B and C"));
    fourth->addWidget(bcMap);
    connect(bcMap, &QPushButton::clicked, this, [this] { emit bcMapRequested(); });

    ShowKernel();
    // activated comes only from the user, also when the same row is picked again, so ShowKernel's
    // setCurrentIndex does not come back here. A name that is no preset stands for an entry of any
    // parameters and is chosen as free.
    connect(m_pName, &QComboBox::activated, this, [this] {
        const QString name = m_pName->currentData().toString();
        Choose(Carried(FromName(name)), !IsPresetName(name.toLatin1().constData()));
    });
    connect(m_pCubicPreset, &QComboBox::activated, this, [this] {
        const QString name = m_pCubicPreset->currentData().toString();
        if (!name.isEmpty()) {
            // bspline and catmull-rom are not in the name list: they show as the free cubic.
            Choose(Carried(FromName(name)), m_pName->findData(name) < 0);
        }
    });
    // Either box rebuilds the cubic from both. It is chosen as free even when B and C happen to
    // meet a preset, so the list stays on the free cubic while the user is editing.
    for (QDoubleSpinBox* box : {m_pB, m_pC}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (!m_bShowing) {
                Choose(Carried(KernelFamily::Cubic(Kept(m_pB, m_LastCubic.B()),
                                                   Kept(m_pC, m_LastCubic.C()))),
                       true);
            }
        });
    }
    for (QDoubleSpinBox* box : m_Parameters) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            const KernelEntry* entry = RowEntry(m_Kernel);
            if (m_bShowing || entry == nullptr) {
                return;
            }
            // Starting from the kernel's own arguments keeps those that have no box. FromEntry's
            // result is used unchecked, which relies on the box ranges that ShowParameters takes
            // from this same entry: SetKernel makes m_LastParametric equal to m_Kernel whenever
            // the kernel has a row entry.
            kernels::KernelArgs args = m_Kernel.Args();
            for (std::size_t i = 0; i < entry->parameters.size() && i < m_Parameters.size(); ++i) {
                args[i] = Kept(m_Parameters[i], args[i]);
            }
            // A Lanczos radius of a named kernel shows that kernel ("lanczos3").
            Choose(Carried(*KernelFamily::FromEntry(*entry, args)), false);
        });
    }
    // Blur, taper, polar and anti-ringing alter the current kernel rather than choose another, so
    // they go without Carried, and m_bFree is passed on to keep a free entry shown as free.
    connect(m_pBlur, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_bShowing) {
            Choose(m_Kernel.WithBlur(Kept(m_pBlur, m_Kernel.Blur())), m_bFree);
        }
    });
    connect(m_pTaper, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_bShowing) {
            Choose(m_Kernel.WithTaper(Kept(m_pTaper, m_Kernel.Taper())), m_bFree);
        }
    });
    connect(m_pPolar, &QCheckBox::toggled, this, [this](bool polar) {
        if (!m_bShowing) {
            Choose(m_Kernel.WithPolar(polar), m_bFree);
        }
    });
    connect(m_pAntiring, &QDoubleSpinBox::valueChanged, this, [this] {
        if (!m_bShowing) {
            Choose(m_Kernel.WithAntiring(Kept(m_pAntiring, m_Kernel.Antiring())), m_bFree);
        }
    });
    connect(m_pTiles, &QPushButton::clicked, this, [this] { emit tileSetRequested(); });
}

// Tried in this order: the free cubic as last edited; a parametric entry with the parameters last
// used for it, its blur and taper left to Carried; a name the parser knows; the entry's defaults.
// A name that fits none of these gives back the current kernel.
KernelFamily CKernelPanel::FromName(const QString& name) const {
    if (name == QLatin1String(kFreeCubic)) {
        return m_LastCubic;
    }
    const KernelEntry* entry = kernels::FindKernelEntry(name.toStdString());
    if (entry != nullptr && !IsPresetName(entry->name) && RowEntry(m_LastParametric) == entry) {
        // An entry of any parameters starts from the last ones chosen for it.
        return m_LastParametric.WithBlur(1.0).WithTaper(0.0);
    }
    const kernels::KernelParse parse = kernels::ParseKernelName(name.toStdString());
    if (parse.kernel) {
        return *parse.kernel;
    }
    const auto defaults = entry != nullptr ? KernelFamily::FromEntry(*entry) : std::nullopt;
    return defaults.value_or(m_Kernel);
}

// A blur or strength equal to the current kernel's named default counts as not set by the user, so
// the new kernel brings its own; a changed one goes along. With a default of 1, a blur of 1.5 is
// carried over, while one still at 1 is replaced by the new kernel's. The taper is taken from the
// current kernel in either case. Blur and taper are cut to what the new kernel's radius allows.
KernelFamily CKernelPanel::Carried(const KernelFamily& kernel) const {
    const KernelFamily own = m_Kernel.NamedDefaults();
    const double blur = m_Kernel.Blur() == own.Blur() ? kernel.Blur() : m_Kernel.Blur();
    const double strength =
        m_Kernel.Antiring() == own.Antiring() ? kernel.Antiring() : m_Kernel.Antiring();
    // A separable entry the user drew polar stays so; a polar entry's own polar drawing does not
    // carry over to a separable one.
    const bool polar = kernel.Polar() || (m_Kernel.Polar() && !own.Polar());
    return kernel.WithBlur(std::min(blur, BlurMaximum(kernel)))
        .WithTaper(std::min(m_Kernel.Taper(), TaperMaximum(kernel)))
        .WithPolar(polar)
        .WithAntiring(strength);
}

// Sets the kernel without emitting kernelChanged, so a caller outside the panel has to pass the
// news on itself.
void CKernelPanel::SetKernel(const KernelFamily& kernel) {
    m_Kernel = kernel;
    // A parametric kernel whose name is not in the list, such as one with a radius between the
    // named ones, shows as its entry of any parameters.
    m_bFree = ParametricEntry(kernel) != nullptr &&
              m_pName->findData(QString::fromStdString(kernel.Name())) < 0;
    if (kernel.Kind() == FamilyKind::Cubic) {
        m_LastCubic = kernel.WithBlur(1.0).WithTaper(0.0);
    } else if (RowEntry(kernel) != nullptr) {
        m_LastParametric = kernel;
    }
    ShowKernel();
}

// With free set, the entry of any parameters is shown even where the kernel's name is in the list;
// otherwise picking the free cubic while its B and C equal a listed preset's would jump to that
// preset's row. The flag is set after SetKernel, which works it out anew, so the widgets are
// filled a second time. The signal comes last, when Kernel() and the widgets agree.
void CKernelPanel::Choose(const KernelFamily& kernel, bool free) {
    SetKernel(kernel);
    if (free && ParametricEntry(kernel) != nullptr) {
        m_bFree = true;
        ShowKernel();
    }
    emit kernelChanged(m_Kernel);
}

void CKernelPanel::Step(int delta) {
    const int count = m_pName->count();
    // The list wraps at both ends. A remainder in C++ keeps the sign, so count is added before the
    // second one: from row 0 of 12 with delta -1, (-1 + 12) % 12 = 11.
    const int index = ((m_pName->currentIndex() + delta) % count + count) % count;
    const QString name = m_pName->itemData(index).toString();
    Choose(Carried(FromName(name)), !IsPresetName(name.toLatin1().constData()));
}

void CKernelPanel::ShowKernel() {
    // Setting a range, a value or the check mark below can emit a change signal; the handlers see
    // the flag and leave m_Kernel alone, which would otherwise be rebuilt from half-filled
    // widgets.
    m_bShowing = true;
    const QString name = QString::fromStdString(m_Kernel.Name());
    const KernelEntry* entry = ParametricEntry(m_Kernel);
    const int own = entry != nullptr ? m_pName->findData(QString::fromLatin1(entry->name)) : -1;
    const int named = m_pName->findData(name);
    // A free kernel, or one whose name is not listed, goes to its entry's row, or to row 0 if it
    // has none.
    m_pName->setCurrentIndex(m_bFree || named < 0 ? std::max(0, own) : named);
    const bool cubic = m_Kernel.Kind() == FamilyKind::Cubic;
    // The spin boxes show the last cubic while another kind is chosen, ready to go back to.
    m_pB->setValue(m_LastCubic.B());
    m_pC->setValue(m_LastCubic.C());
    m_pCubicPreset->setCurrentIndex(cubic ? std::max(0, m_pCubicPreset->findData(name)) : 0);
    // The range comes before the value, since a spin box cuts a value to the range it has at that
    // moment, which is still the previous kernel's. The taper follows the same order.
    m_pBlur->setRange(KernelFamily::kMinBlur, BlurMaximum(m_Kernel));
    m_pBlur->setValue(m_Kernel.Blur());
    m_pTaper->setRange(0.0, TaperMaximum(m_Kernel));
    m_pTaper->setValue(m_Kernel.Taper());
    m_pPolar->setChecked(m_Kernel.Polar());
    m_pAntiring->setValue(m_Kernel.Antiring());
    ShowParameters();
    m_bShowing = false;
    for (QWidget* part : std::initializer_list<QWidget*>{m_pB, m_pC, m_pCubicPreset}) {
        part->setEnabled(m_bShaders && cubic);
    }
    m_pBlur->setEnabled(m_bShaders);
    m_pTaper->setEnabled(m_bShaders);
    m_pAntiring->setEnabled(m_bShaders);
    // A polar entry is polar by itself.
    m_pPolar->setEnabled(m_bShaders && !m_Kernel.NamedDefaults().Polar());
}

void CKernelPanel::ShowParameters() {
    // The chosen kernel's parameters, else the last ones shown, greyed.
    const KernelEntry* entry = RowEntry(m_LastParametric);
    const bool editable = m_bShaders && RowEntry(m_Kernel) != nullptr;
    for (std::size_t i = 0; i < m_Parameters.size(); ++i) {
        QDoubleSpinBox* box = m_Parameters[i];
        QLabel* caption = m_ParameterLabels[i];
        if (entry == nullptr || i >= entry->parameters.size()) {
            // No such parameter: an empty box.
            const QString none = QStringLiteral("The chosen kernel has no further parameter");
            caption->setText(QString());
            caption->setToolTip(none);
            // With the range 0 to 0 the value is the minimum, which is when a spin box shows its
            // special text, here the dash.
            box->setRange(0.0, 0.0);
            box->setSpecialValueText(QStringLiteral("-"));
            box->setToolTip(none);
            box->setEnabled(false);
            caption->setEnabled(false);
            continue;
        }
        const kernels::KernelParameter& parameter = entry->parameters[i];
        const QString tip =
            QStringLiteral("%1: %2 from %3 to %4")
                .arg(QString::fromLatin1(entry->name), QString::fromLatin1(parameter.label))
                .arg(parameter.minimum)
                .arg(parameter.maximum);
        caption->setText(RowLabel(*entry, i));
        caption->setToolTip(tip);
        // Cleared, or a parameter at its minimum would show as a dash left from an earlier entry.
        box->setSpecialValueText(QString());
        box->setRange(parameter.minimum, parameter.maximum);
        // Whole steps over a wide range (a radius, beta), small ones over a narrow one (sigma).
        box->setSingleStep(parameter.maximum - parameter.minimum >= 4.0 ? 1.0 : 0.05);
        box->setValue(m_LastParametric.Args()[i]);
        box->setToolTip(tip);
        box->setEnabled(editable);
        caption->setEnabled(editable);
    }
}

void CKernelPanel::SetShadersAvailable(bool available) {
    m_bShaders = available;
    // findChildren goes through nested widgets too. The tiles button stays usable, as tiles can be
    // methods that need no shaders. The B-C button and the name list are switched only here.
    for (QWidget* part : findChildren<QWidget*>()) {
        if (part != m_pTiles) {
            part->setEnabled(available);
        }
    }
    setToolTip(available ? QString() : kNeedsShaders);
    m_pButton->setToolTip(
        available ? QStringLiteral("The kernel chosen on the right in the main view (key 9)")
                  : kNeedsShaders);
    // Last, because the loop treats the parts alike: ShowKernel turns off again what the current
    // kernel does not use, such as B and C for a kernel that is no cubic.
    ShowKernel();
}
