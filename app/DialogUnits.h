#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

// The window's layout is given in dialog units: 1.5 pixels across and 1.625 pixels down.
namespace DialogUnits {

inline int X(int du) {
    return static_cast<int>(std::lround(du * 1.5));
}
inline int Y(int du) {
    return static_cast<int>(std::lround(du * 1.625));
}
inline QSize Size(int w, int h) {
    return {X(w), Y(h)};
}
inline QRect Rect(int x, int y, int w, int h) {
    return {X(x), Y(y), X(x + w) - X(x), Y(y + h) - Y(y)};
}

}  // namespace DialogUnits
