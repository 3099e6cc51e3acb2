#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class ZoomNavigator;

// "Go To" (Ctrl+G): a zoom factor and/or a texel to centre on, either field may stay empty. OK
// with a field that does not read keeps the dialog open and says why.
class CGoToDialog : public QDialog {
    Q_OBJECT
public:
    CGoToDialog(ZoomNavigator& navigator, QWidget* parent);

    // Opens the dialog; true when the region was changed.
    static bool Run(ZoomNavigator& navigator, QWidget* parent);

private:
    void Apply();

    ZoomNavigator& m_Navigator;
    QLineEdit* m_pZoom;
    QLineEdit* m_pTexel;
    QLabel* m_pWhy;
};
