/*
 * Asks for a zoom and a centre texel and moves the navigator there. The constructor shows the
 * present values as placeholders, leaving the fields themselves empty. Apply parses both texts
 * against the picture's size, then either applies the target and closes the dialog or shows the
 * reason and leaves it open.
 */
#include "CGoToDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "GoToTarget.h"
#include "ZoomNavigator.h"

CGoToDialog::CGoToDialog(ZoomNavigator& navigator, QWidget* parent)
    : QDialog(parent), m_Navigator(navigator) {
    setObjectName(QStringLiteral("goToDialog"));
    setWindowTitle(QStringLiteral("Go To"));
    auto* rows = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    rows->addLayout(form);
    m_pZoom = new QLineEdit(this);
    m_pZoom->setObjectName(QStringLiteral("goToZoom"));
    m_pZoom->setPlaceholderText(QStringLiteral("16x"));
    form->addRow(QStringLiteral("Zoom (view pixels per texel)"), m_pZoom);
    m_pTexel = new QLineEdit(this);
    m_pTexel->setObjectName(QStringLiteral("goToTexel"));
    m_pTexel->setPlaceholderText(QStringLiteral("column, row"));
    form->addRow(QStringLiteral("Centre on texel (column, row from the top left)"), m_pTexel);
    // The centre texel now, so that OK alone changes nothing but what was typed.
    const RegionGeometry& geometry = navigator.Geometry();
    const ZoomWindow& zoom = navigator.Zoom();
    const double centreS = zoom.x + zoom.width / 2.0;
    const double centreT = zoom.y + zoom.height / 2.0;
    // The open ends differ because rows count down from the top while T grows upward: S = 1 would
    // give a column equal to the width, and T = 0 a row equal to the height, both one past the
    // last. In a 400 x 300 picture, S = 0.5 and T = 0.75 give column 200 and row 0.25 * 300 = 75.
    if (centreS >= 0.0 && centreS < 1.0 && centreT > 0.0 && centreT <= 1.0) {
        m_pTexel->setPlaceholderText(
            QStringLiteral("%1, %2")
                .arg(int(std::floor(centreS * geometry.PictureWidth())))
                .arg(int(std::floor((1.0 - centreT) * geometry.PictureHeight()))));
    }
    // Four significant digits: a zoom of 5.33333 reads "5.333x".
    m_pZoom->setPlaceholderText(
        QStringLiteral("%1x").arg(geometry.PixelsPerTexel(zoom), 0, 'g', 4));
    m_pWhy = new QLabel(this);
    m_pWhy->setObjectName(QStringLiteral("goToWhy"));
    m_pWhy->setWordWrap(true);
    m_pWhy->hide();
    rows->addWidget(m_pWhy);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("goToOk"));
    rows->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Apply(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CGoToDialog::Apply() {
    const RegionGeometry& geometry = m_Navigator.Geometry();
    QString why;
    const std::optional<GoToTarget> target = GoToTarget::Parse(
        m_pZoom->text(), m_pTexel->text(), geometry.PictureWidth(), geometry.PictureHeight(), &why);
    // Returning before accept leaves the navigator untouched and the typed text in place to be
    // corrected.
    if (!target) {
        m_pWhy->setText(why);
        m_pWhy->show();
        return;
    }
    target->ApplyTo(m_Navigator);
    accept();
}

bool CGoToDialog::Run(ZoomNavigator& navigator, QWidget* parent) {
    CGoToDialog dialog(navigator, parent);
    return dialog.exec() == QDialog::Accepted;
}
