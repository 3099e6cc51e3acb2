#pragma once

#include <QGroupBox>

#include "CompareSettings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;

// The "Compare" strip: the mode (Off, Split, Flicker, Difference), the two methods A and B (the
// seven by their captions, the family's presets and the "More kernels" choice by their names), the
// difference's gain and its signed map. Every change the user makes is sent as the whole settings;
// the divider's place and the flicker's phase are not controls here and pass through unchanged.
class CComparePanel : public QGroupBox {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;

    explicit CComparePanel(QWidget* parent);

    // Shows `settings` without sending them.
    void SetSettings(const CompareSettings& settings);
    const CompareSettings& Settings() const { return m_Settings; }
    // Without the shader extensions the methods that need them cannot be chosen; their entries
    // are greyed and say why.
    void SetShadersAvailable(bool available);
    static bool NeedsShaders(const ::MethodChoice& method);
    // Offers `method` in both lists when it is none of the presets (the "More kernels" choice),
    // in place of the last such one unless that is chosen.
    void AddMethod(const ::MethodChoice& method);
    // Offers the reference ("Reference", after the presets) in both lists while one is loaded;
    // without one it is absent, and a side that showed it goes back to "OpenGL Linear" (sent).
    void SetReferenceAvailable(bool available);
    bool OffersReference() const { return m_bReference; }
    // A list entry's data: a fixed method's number (the reference's MethodChoice::kReference), a
    // family kernel's name.
    static QVariant Data(const ::MethodChoice& method);
    static ::MethodChoice MethodOf(const QVariant& data);

signals:
    void settingsChanged(const CompareSettings& settings);

private:
    QComboBox* MethodChoice(const QString& name, const QString& tip);
    static QString Text(const ::MethodChoice& method);
    // Reads the controls into the settings and sends them.
    void Changed();
    void ShowEnabledParts();
    // Where the "More kernels" choice of the user's own goes: after the presets and the reference.
    int OwnIndex() const;

    CompareSettings m_Settings;
    QButtonGroup* m_pModes = nullptr;
    QComboBox* m_pMethodA = nullptr;
    QComboBox* m_pMethodB = nullptr;
    QComboBox* m_pGain = nullptr;
    QCheckBox* m_pSigned = nullptr;
    QLabel* m_pHint = nullptr;
    bool m_bShowing = false;
    bool m_bShaders = true;
    bool m_bReference = false;
};
