/*
 * Drives the window from tests by sending it synthetic input and then waiting on its own counters
 * of frames and ticks. The waits poll a condition while the event loop runs, so timers and paints
 * go on in between. Dialogs and menus may hold the caller in a nested event loop, so the helpers
 * for them start a timer first and act from its callback.
 */
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "ImageBuffer.h"

// Call it before the action that opens the dialog: it returns at once, and its timer looks for a
// visible modal every 20 ms. The caller and the callback share the watch, so it outlives whichever
// lets go first. If no modal shows within timeoutMs, the handler never runs and the watch is left
// as created.
std::shared_ptr<ModalWatch> WatchNextModal(std::function<void(QWidget*, ModalWatch&)> handler,
                                           int timeoutMs) {
    auto watch = std::make_shared<ModalWatch>();
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal->isVisible()) {
            // Stopped before the handler runs, since a handler that spins the event loop would
            // otherwise be called again for the same dialog. The timer has no parent and is inside
            // its own signal here, hence deleteLater.
            timer->stop();
            timer->deleteLater();
            watch->seen = true;
            watch->title = modal->windowTitle();
            watch->className = QString::fromLatin1(modal->metaObject()->className());
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                watch->text = box->text();
            }
            // Comes last, so the watch is already filled in when the handler closes the dialog.
            handler(modal, *watch);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return watch;
}

// Picks the entry whose text equals `entry` exactly, looking only at the menu's top level. The
// timer must be running before the event is sent, because sendEvent returns only once the window
// has handled it.
void ChooseFromWindowMenu(QWidget& window, const QString& entry) {
    auto* timer = new QTimer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible()) {
            if (elapsed->elapsed() > 20000) {
                timer->stop();
                timer->deleteLater();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
        // Without a matching entry the menu is closed, so that it does not stay open and hold up
        // the test.
        menu->close();
    });
    timer->start();
    const QPoint inside(1100, 600);
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside, window.mapToGlobal(inside));
    QApplication::sendEvent(&window, &event);
}

std::shared_ptr<ModalWatch> AcceptNextNotice() {
    return WatchNextModal([](QWidget* modal, ModalWatch&) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    });
}

// The condition is tested before the first wait, so one that already holds returns true without
// processing any events.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

bool WaitForFrames(CTexelscopeDlg& dialog, int count) {
    // A redraw tick with nothing changed draws nothing; it counts as the frame it would have been,
    // the same as the last one drawn.
    const int frames = dialog.FramesDrawn();
    // Both counters are read at the call, so earlier frames do not count. One drawn frame and one
    // idle tick afterwards satisfy a count of 2.
    const int idle = dialog.IdleTicks();
    return WaitUntil(
        [&] { return (dialog.FramesDrawn() - frames) + (dialog.IdleTicks() - idle) >= count; });
}

// Counts ticks whether or not they lead to a drawing.
bool WaitForTicks(CTexelscopeDlg& dialog, int count) {
    const int ticks = dialog.Ticks();
    return WaitUntil([&] { return dialog.Ticks() - ticks >= count; });
}

// Waits for a drawn frame as well as initialisation, so that callers can read pixels straight
// away.
bool ShowAndWait(CTexelscopeDlg& dialog) {
    dialog.show();
    return WaitUntil([&] { return dialog.IsInitialised() && dialog.FramesDrawn() > 0; });
}

std::vector<std::uint8_t> MainView(CTexelscopeDlg& dialog) {
    const QSize size = dialog.MainViewSize();
    std::vector<std::uint8_t> view(static_cast<std::size_t>(RowSize(size.width()) * size.height()));
    dialog.ReadMainView(view.data());
    return view;
}

// Delivered directly to the render area, so its handler has finished on return and the real
// pointer stays where it is. `buttons` are those held during the move, as in a drag; the move
// itself presses none.
void MoveOverRenderArea(CTexelscopeDlg& dialog, QPoint local, Qt::MouseButtons buttons,
                        Qt::KeyboardModifiers modifiers) {
    CRenderArea* area = dialog.RenderArea();
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(local),
                     area->mapToGlobal(QPointF(local)), Qt::NoButton, buttons, modifiers);
    QApplication::sendEvent(area, &move);
}

void WheelOverRenderArea(CTexelscopeDlg& dialog, QPoint local, int delta) {
    CRenderArea* area = dialog.RenderArea();
    // The delta goes in as the angle, in eighths of a degree, so 120 is one notch of a common
    // wheel; the pixel delta stays empty.
    QWheelEvent wheel(QPointF(local), area->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area, &wheel);
}

// An id without a button does nothing, so a test notices only through its later checks.
void ClickControl(CTexelscopeDlg& dialog, unsigned id) {
    auto* button = dialog.findChild<QAbstractButton*>(QStringLiteral("control%1").arg(id));
    if (button != nullptr) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
}

// Mapped to the top-level window, because a control's own geometry is relative to its parent,
// which may be the scrolled column.
QRect PlaceOnWindow(const QWidget* control) {
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

QList<QWidget*> WindowControls(CTexelscopeDlg& dialog) {
    QList<QWidget*> controls;
    const auto* column = dialog.findChild<QScrollArea*>(QStringLiteral("controlColumn"));
    // Takes direct children only, which keeps out the inner widgets of compound controls. The
    // scroll area is left out too, and the controls on its content widget are added in its place.
    const auto add = [&controls, column](QWidget* parent) {
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && child != column) {
                controls << child;
            }
        }
    };
    add(&dialog);
    if (column != nullptr && column->widget() != nullptr) {
        add(column->widget());
    }
    return controls;
}
