/*
 * Lays the comparison's controls out in one row and keeps m_Settings in step with them. Settings
 * go in through SetSettings, which fills the controls silently, and come out through Changed,
 * which reads the controls back and emits them whole. Both method lists start from the same
 * presets; AddMethod and SetReferenceAvailable add or remove further entries, and
 * SetShadersAvailable greys those the driver cannot draw. Where one of these has to replace a
 * chosen method, it shows the new pair with SetSettings and then emits settingsChanged itself.
 */
#include "CComparePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include "InterpolationType.h"

namespace {

constexpr int kGains[] = {1, 4, 16, 64};

struct ModeInfo {
    CompareMode mode;
    const char* caption;
    const char* name;
    const char* tip;
};

// The constructor makes one radio button per row, in this order. Captions, object names and
// tooltips are read as Latin-1, so they must stay within it.
constexpr ModeInfo kModes[] = {
    {CompareMode::Off, "Off", "compareOff", "The chosen method alone, no comparison"},
    {CompareMode::Split, "Split", "compareSplit",
     "A left of the divider, B right of it, the same region and texels;\n"
     "a press within 4 pixels of the divider drags it, elsewhere it pans"},
    {CompareMode::Flicker, "Flicker", "compareFlicker",
     "A and B in turn every 0.5 s;\nhold Space to show B, release it for A"},
    {CompareMode::Difference, "Difference", "compareDifference",
     "Per channel |A - B| x gain, with its scale;\nthe status line gives the figures of the "
     "whole view"},
};

const QString kNeedsShaders = QStringLiteral(
    "Needs the shader extensions (GL_ARB_fragment_shader, GL_ARB_vertex_shader), which this "
    "driver lacks");

}  // namespace

CComparePanel::CComparePanel(QWidget* parent) : QGroupBox(QStringLiteral("Compare"), parent) {
    setObjectName(QStringLiteral("comparePanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 4);
    row->setSpacing(6);

    m_pModes = new QButtonGroup(this);
    m_pModes->setExclusive(true);
    for (const ModeInfo& info : kModes) {
        auto* button = new QRadioButton(QString::fromLatin1(info.caption), this);
        button->setObjectName(QString::fromLatin1(info.name));
        button->setToolTip(QString::fromLatin1(info.tip));
        // The button's id is the mode's number: SetSettings looks the button up by it and Changed
        // casts checkedId() back.
        m_pModes->addButton(button, static_cast<int>(info.mode));
        row->addWidget(button);
    }
    row->addSpacing(12);
    const auto label = [this, row](const QString& text) {
        auto* caption = new QLabel(text, this);
        row->addWidget(caption);
        return caption;
    };
    label(QStringLiteral("A"));
    m_pMethodA =
        MethodChoice(QStringLiteral("compareMethodA"),
                     QStringLiteral("Method A: left of the divider, first in the flicker"));
    row->addWidget(m_pMethodA);
    label(QStringLiteral("B"));
    m_pMethodB = MethodChoice(QStringLiteral("compareMethodB"),
                              QStringLiteral("Method B: right of the divider, shown while Space "
                                             "is held"));
    row->addWidget(m_pMethodB);
    auto* swap = new QPushButton(QStringLiteral("Swap"), this);
    swap->setObjectName(QStringLiteral("compareSwap"));
    swap->setAutoDefault(false);
    swap->setToolTip(QStringLiteral("Exchange A and B"));
    row->addWidget(swap);
    row->addSpacing(12);
    label(QStringLiteral("Gain"))->setToolTip(QStringLiteral("The difference's gain"));
    m_pGain = new QComboBox(this);
    m_pGain->setObjectName(QStringLiteral("compareGain"));
    m_pGain->setToolTip(
        QStringLiteral("Difference: |A - B| is multiplied by this, clamped to 255"));
    for (int gain : kGains) {
        m_pGain->addItem(QStringLiteral("x%1").arg(gain), gain);
    }
    row->addWidget(m_pGain);
    m_pSigned = new QCheckBox(QStringLiteral("Signed"), this);
    m_pSigned->setObjectName(QStringLiteral("compareSigned"));
    m_pSigned->setToolTip(QStringLiteral(
        "Difference: A - B signed, grey at zero, lighter where A is brighter, darker where B is"));
    row->addWidget(m_pSigned);
    m_pHint = new QLabel(this);
    m_pHint->setObjectName(QStringLiteral("compareHint"));
    // The stretch gives the hint the width left over, which keeps the controls packed to the left.
    row->addWidget(m_pHint, 1);

    // Shows the default settings before any signal is connected.
    SetSettings(m_Settings);
    // idClicked and activated come from the user's actions and not from setChecked or
    // setCurrentIndex. The check box's toggled comes from both, and m_bShowing keeps Changed quiet
    // for it while SetSettings runs.
    connect(m_pModes, &QButtonGroup::idClicked, this, [this] { Changed(); });
    for (QComboBox* choice : {m_pMethodA, m_pMethodB, m_pGain}) {
        connect(choice, &QComboBox::activated, this, [this] { Changed(); });
    }
    connect(m_pSigned, &QCheckBox::toggled, this, [this] { Changed(); });
    // setCurrentIndex does not raise activated, so both boxes are moved first and Changed then
    // sends the exchange as one change.
    connect(swap, &QPushButton::clicked, this, [this] {
        const int a = m_pMethodA->currentIndex();
        m_pMethodA->setCurrentIndex(m_pMethodB->currentIndex());
        m_pMethodB->setCurrentIndex(a);
        Changed();
    });
}

// This member hides the type of the same name inside the class, so the type is written
// ::MethodChoice here and below.
QComboBox* CComparePanel::MethodChoice(const QString& name, const QString& tip) {
    auto* choice = new QComboBox(this);
    choice->setObjectName(name);
    choice->setToolTip(tip);
    for (const ::MethodChoice& method : MethodPresets()) {
        choice->addItem(Text(method), Data(method));
    }
    // The box is resized to its longest entry, including one that AddMethod brings in later.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return choice;
}

QVariant CComparePanel::Data(const ::MethodChoice& method) {
    // The seven by their numbers, the family by name with blur and taper.
    return method.IsFamily() ? QVariant(QString::fromStdString(method.Key()))
                             : QVariant(method.Type());
}

QString CComparePanel::Text(const ::MethodChoice& method) {
    return QString::fromStdString(method.Caption());
}

::MethodChoice CComparePanel::MethodOf(const QVariant& data) {
    // Data stores an int for a fixed method and a string for a family kernel, so the variant's
    // type tells which way to read it back.
    if (data.typeId() == QMetaType::Int) {
        return data.toInt();
    }
    const MethodParse parsed = ParseMethodKey(data.toString().toStdString());
    // A name that does not parse gives a default MethodChoice instead of an error.
    return parsed.method.value_or(::MethodChoice());
}

void CComparePanel::AddMethod(const ::MethodChoice& method) {
    if (method.IsReference()) {
        // Offered only while a reference is loaded (SetReferenceAvailable).
        return;
    }
    for (QComboBox* choice : {m_pMethodA, m_pMethodB}) {
        // A method already listed is left where it is, so repeated calls add no duplicates. The
        // lists are handled separately, because one may still hold a kernel that the other has
        // dropped.
        if (choice->findData(Data(method)) >= 0) {
            continue;
        }
        // One entry past the presets for a kernel of the user's own, the latest.
        const int own = OwnIndex();
        // With 12 presets and no reference, for example, the own entry sits at index 12 and makes
        // the count 13. If it is not chosen it is removed and the new one takes index 12; if it is
        // chosen it stays and the new one goes to 13.
        if (choice->count() > own && choice->currentIndex() != own) {
            choice->removeItem(own);
        }
        choice->addItem(Text(method), Data(method));
        const int added = choice->count() - 1;
        // SetShadersAvailable greys only the entries present when it runs, so a later one has to
        // be greyed here. A QComboBox uses a QStandardItemModel unless given another model, which
        // makes the cast valid.
        if (!m_bShaders) {
            qobject_cast<QStandardItemModel*>(choice->model())->item(added)->setEnabled(false);
            choice->setItemData(added, kNeedsShaders, Qt::ToolTipRole);
        }
    }
}

int CComparePanel::OwnIndex() const {
    return int(MethodPresets().size()) + (m_bReference ? 1 : 0);
}

void CComparePanel::SetReferenceAvailable(bool available) {
    if (available == m_bReference) {
        return;
    }
    const ::MethodChoice reference = ::MethodChoice::Reference();
    const int at = int(MethodPresets().size());
    for (QComboBox* choice : {m_pMethodA, m_pMethodB}) {
        if (available) {
            // Inserted straight after the presets, which moves a kernel of the user's own one
            // place down; the box keeps its chosen entry through the shift.
            choice->insertItem(at, Text(reference), Data(reference));
        } else if (const int index = choice->findData(Data(reference)); index >= 0) {
            choice->removeItem(index);
        }
    }
    // Updated before SetSettings below, whose AddMethod calls find the own entry through OwnIndex
    // and so need the flag to match the lists.
    m_bReference = available;
    // Removing the chosen entry makes the box move to another one without activated being raised.
    // The settings therefore still name the reference, and are corrected and sent here.
    if (!available && (m_Settings.methodA.IsReference() || m_Settings.methodB.IsReference())) {
        CompareSettings settings = m_Settings;
        for (::MethodChoice* side : {&settings.methodA, &settings.methodB}) {
            if (side->IsReference()) {
                *side = ::MethodChoice();
            }
        }
        SetSettings(settings);
        emit settingsChanged(m_Settings);
    }
}

bool CComparePanel::NeedsShaders(const ::MethodChoice& method) {
    // A shader resource of 0 marks a fixed method that is drawn without shaders.
    return method.IsFamily() || method.ShaderResource() != 0;
}

void CComparePanel::SetShadersAvailable(bool available) {
    // Remembered for entries that AddMethod appends afterwards.
    m_bShaders = available;
    for (QComboBox* choice : {m_pMethodA, m_pMethodB}) {
        auto* model = qobject_cast<QStandardItemModel*>(choice->model());
        for (int i = 0; i < choice->count(); ++i) {
            if (NeedsShaders(MethodOf(choice->itemData(i)))) {
                model->item(i)->setEnabled(available);
                // An invalid QVariant removes the tooltip again.
                choice->setItemData(i, available ? QVariant() : QVariant(kNeedsShaders),
                                    Qt::ToolTipRole);
            }
        }
    }
    // Disabling an entry does not deselect it, so a chosen one must be replaced. Both sides are
    // set even if only one needs shaders: nearest against a family kernel becomes nearest against
    // linear. Mode and gain are kept.
    if (!available && (NeedsShaders(m_Settings.methodA) || NeedsShaders(m_Settings.methodB))) {
        // The fixed-function pair is what this driver can compare.
        CompareSettings settings = m_Settings;
        settings.methodA = InterpolationType::kNearest;
        settings.methodB = InterpolationType::kLinear;
        SetSettings(settings);
        emit settingsChanged(m_Settings);
    }
}

void CComparePanel::SetSettings(const CompareSettings& settings) {
    m_Settings = settings;
    m_bShowing = true;
    m_pModes->button(static_cast<int>(settings.mode))->setChecked(true);
    // Both methods are added before they are looked up; a kernel not yet in the list would give
    // index -1 and leave the box blank.
    AddMethod(settings.methodA);
    AddMethod(settings.methodB);
    m_pMethodA->setCurrentIndex(m_pMethodA->findData(Data(settings.methodA)));
    m_pMethodB->setCurrentIndex(m_pMethodB->findData(Data(settings.methodB)));
    // A gain that is not in the list, such as 8, gives -1 from findData and is shown as the first
    // entry, x1.
    m_pGain->setCurrentIndex(std::max(0, m_pGain->findData(settings.gain)));
    m_pSigned->setChecked(settings.signedDifference);
    m_bShowing = false;
    ShowEnabledParts();
}

void CComparePanel::Changed() {
    if (m_bShowing) {
        return;
    }
    m_Settings.mode = static_cast<CompareMode>(m_pModes->checkedId());
    m_Settings.methodA = MethodOf(m_pMethodA->currentData());
    m_Settings.methodB = MethodOf(m_pMethodB->currentData());
    m_Settings.gain = m_pGain->currentData().toInt();
    m_Settings.signedDifference = m_pSigned->isChecked();
    ShowEnabledParts();
    emit settingsChanged(m_Settings);
}

// Gain and sign act on the difference picture alone, so they are enabled only in that mode.
// SetSettings and Changed both end up here, which keeps the strip right whichever way the mode
// changed.
void CComparePanel::ShowEnabledParts() {
    const bool difference = m_Settings.mode == CompareMode::Difference;
    m_pGain->setEnabled(difference);
    m_pSigned->setEnabled(difference);
    m_pHint->setText(m_Settings.mode == CompareMode::Flicker ? QStringLiteral("Hold Space for B")
                     : m_Settings.mode == CompareMode::Split
                         ? QStringLiteral("Drag the divider to move it")
                         : QString());
}
