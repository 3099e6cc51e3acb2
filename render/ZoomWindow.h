#pragma once

// The region of the picture that the views show, as fractions of the picture's size with the
// origin at its lower-left corner. Width and height are always equal.
struct ZoomWindow {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};
