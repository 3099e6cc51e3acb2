#pragma once

#include <QObject>
#include <functional>

#include "CKeyMap.h"

class QWidget;
class QWindow;

// Makes the window's keys work whatever control has the focus: an application-wide filter that
// takes the key presses meant for the window (its widgets or its render area) before a radio or
// push button can use them for itself. Keys of other windows and dialogs are left alone. A field
// being typed into keeps the keys it types and edits with; Return or Escape there, or a click on
// the views or the window's background, gives the keys back to the window.
class CWindowKeys : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const CKeyMap::Command&)>;

    CWindowKeys(QWidget* window, QWindow* renderArea, Handler handler);
    ~CWindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOurs(QObject* watched) const;
    void GiveKeysBack();

    QWidget* m_pWindow;
    QWindow* m_pRenderArea;
    Handler m_Handler;
};
