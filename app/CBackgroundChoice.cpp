/*
 * Builds a labelled combo box and passes its choice on. The constructor fills the box, selects the
 * remembered background and gives it to the layout, without a repaint. After that each pick by the
 * user runs Choose, which updates the layout, then the settings, then calls the repaint callback.
 * The layout and the settings are held by reference and must outlive the widget.
 */
#include "CBackgroundChoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

#include "CViewLayout.h"
#include "CWindowSettings.h"

namespace {

// The entries in the box's order.
constexpr Background kChoices[] = {Background::Checker, Background::Black, Background::White};

QString Caption(Background background) {
    switch (background) {
        case Background::Black:
            return QStringLiteral("Black");
        case Background::White:
            return QStringLiteral("White");
        case Background::Checker:
            break;
    }
    return QStringLiteral("Checkerboard");
}

}  // namespace

CBackgroundChoice::CBackgroundChoice(QWidget* parent, CViewLayout& layout,
                                     CWindowSettings& settings, std::function<void()> repaint)
    : QWidget(parent), m_Layout(layout), m_Settings(settings), m_Repaint(std::move(repaint)) {
    setGeometry(kGeometry);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* label = new QLabel(QStringLiteral("Background"), this);
    m_pBox = new QComboBox(this);
    m_pBox->setObjectName(QStringLiteral("background"));
    m_pBox->setToolTip(
        QStringLiteral("What a picture with transparency is shown over; an opaque picture "
                       "covers it"));
    label->setBuddy(m_pBox);
    for (const Background background : kChoices) {
        // The enum value travels as the item's data, so the order of kChoices can change without
        // disturbing Current() or findData.
        m_pBox->addItem(Caption(background), static_cast<int>(background));
    }
    row->addWidget(label);
    row->addWidget(m_pBox, 1);
    const Background remembered = m_Settings.Background();
    m_pBox->setCurrentIndex(m_pBox->findData(static_cast<int>(remembered)));
    m_Layout.SetBackground(remembered);
    // activated fires for the user's picks only, not for setCurrentIndex, so selecting an entry
    // from code does not store it again.
    connect(m_pBox, &QComboBox::activated, this, [this] { Choose(Current()); });
}

Background CBackgroundChoice::Current() const {
    return static_cast<Background>(m_pBox->currentData().toInt());
}

void CBackgroundChoice::Choose(Background background) {
    m_Layout.SetBackground(background);
    m_Settings.SetBackground(background);
    // An empty callback is allowed: the choice is still applied and stored.
    if (m_Repaint) {
        m_Repaint();
    }
}
