#pragma once

#include <QRect>
#include <QWidget>
#include <functional>

#include "Background.h"

class CViewLayout;
class CWindowSettings;
class QComboBox;

// The "Background" choice under the render area: what a picture with transparency is shown
// over (checkerboard, black or white). Sets the layout's background, keeps the choice for the
// next run and asks for a frame; starts with the choice of the last run.
class CBackgroundChoice : public QWidget {
    Q_OBJECT
public:
    // Beside the "Compare" strip, in the column of the buttons: clear of the status line and the
    // strip, which reach to the render area's right edge (x 1018).
    static constexpr QRect kGeometry{1020, 643, 165, 24};

    CBackgroundChoice(QWidget* parent, CViewLayout& layout, CWindowSettings& settings,
                      std::function<void()> repaint);

    Background Current() const;
    QComboBox* Box() const { return m_pBox; }

private:
    void Choose(Background background);

    CViewLayout& m_Layout;
    CWindowSettings& m_Settings;
    std::function<void()> m_Repaint;
    QComboBox* m_pBox = nullptr;
};
