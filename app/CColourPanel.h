#pragma once

#include <QWidget>

#include "ColourSettings.h"

class QCheckBox;

// The "Linear light" and "Show clipping" check boxes, one above the other under the zoom
// buttons. A switch the driver cannot draw is greyed and its tooltip says why.
class CColourPanel : public QWidget {
    Q_OBJECT
public:
    // The panel's place in the window: the two boxes at (kX, kY) and (kX, kY + kRowStep), each
    // kWidth x kRowHeight, under the zoom buttons and clear of the render area, whose native
    // window ends at x 1018 and would hide a box's indicator further left.
    static constexpr int kX = 1020;
    static constexpr int kY = 575;
    static constexpr int kWidth = 165;
    static constexpr int kRowHeight = 20;
    static constexpr int kRowStep = 22;

    explicit CColourPanel(QWidget* parent);

    ColourSettings Settings() const;
    // Sets the boxes without telling anyone.
    void SetSettings(const ColourSettings& settings);
    // Empty reasons: available; else greyed, unchecked, with the reason as tooltip.
    void SetUnavailable(const QString& linearLightReason, const QString& clippingReason);
    QCheckBox* LinearLightBox() const { return m_pLinearLight; }
    QCheckBox* ClippingBox() const { return m_pClipping; }

signals:
    // The user switched one of the boxes.
    void settingsChanged(const ColourSettings& settings);

private:
    QCheckBox* m_pLinearLight;
    QCheckBox* m_pClipping;
};
