#pragma once

#include <QPoint>
#include <functional>

class QWidget;

// The window's context menu (a right click on the window or the render area): About, the
// round-trip scores, the report card, All In One's tiles, when a shader failed to build its
// messages, and the picture saved resized, and another program's resize of it loaded as a
// reference and ranked, and the kernel of a resized test pattern identified.
class CWindowMenu {
public:
    struct Actions {
        std::function<void()> about;
        std::function<void()> scores;
        std::function<void()> reportCard;
        std::function<void()> tiles;
        // Empty when every shader built: the item is then greyed.
        std::function<void()> shaderMessages;
        std::function<void()> saveResized = {};
        std::function<void()> loadReference = {};
        // Empty until a reference is loaded.
        std::function<void()> rank = {};
        // Names the kernel of a resized test pattern; greyed when empty.
        std::function<void()> identify = {};
    };

    // Shows the menu at the screen point and runs the chosen action, if any.
    static void Run(QWidget* parent, QPoint globalPosition, const Actions& actions);
};
