#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CTexelscopeDlg;

// Runs `handler` on the next modal widget that opens (polled from the event loop); the handler
// closes it. Returns a token the test can wait on.
struct ModalWatch {
    bool seen = false;
    QString title;
    QString text;
    QString className;
};
// Starts watching; `handler` gets the modal widget and the record, and must close the widget.
std::shared_ptr<ModalWatch> WatchNextModal(std::function<void(QWidget*, ModalWatch&)> handler,
                                           int timeoutMs = 20000);
// Opens the window's menu over the render area and, once it shows (polled, so that a slow machine
// waits for it), chooses the entry whose text is `entry`.
void ChooseFromWindowMenu(QWidget& window, const QString& entry);
// Closes the next notice with OK and remembers its text.
std::shared_ptr<ModalWatch> AcceptNextNotice();

// Spins the event loop until `done` holds or the time runs out.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Waits until the window has drawn `count` more frames.
bool WaitForFrames(CTexelscopeDlg& dialog, int count = 1);
// Waits until the window's redraw timer has ticked `count` more times: long enough for whatever
// should not happen (a second notice, a rebuild) to have shown.
bool WaitForTicks(CTexelscopeDlg& dialog, int count);
// Shows the window and waits until it is initialised and has drawn a frame.
bool ShowAndWait(CTexelscopeDlg& dialog);
// The main view of the last frame, as bottom-up BGR rows (2400 bytes at the first size).
std::vector<std::uint8_t> MainView(CTexelscopeDlg& dialog);
// Sends a mouse move (with buttons held) to the render area at its local position.
void MoveOverRenderArea(CTexelscopeDlg& dialog, QPoint local, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void WheelOverRenderArea(CTexelscopeDlg& dialog, QPoint local, int delta);
// A control's place in the window's own coordinates, whatever it stands in (the controls right of
// the render area stand in a scrolling column).
QRect PlaceOnWindow(const QWidget* control);
// The window's controls: its own child widgets and those of the scrolling column, the column
// itself left out; the visible ones only.
QList<QWidget*> WindowControls(CTexelscopeDlg& dialog);
// Clicks a control of the window by its number (e.g. 1002).
void ClickControl(CTexelscopeDlg& dialog, unsigned id);
