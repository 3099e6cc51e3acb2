#pragma once

#include <png.h>

class QIODevice;

// libpng reading a QIODevice: its errors long-jump back to the caller's setjmp, and its warnings
// are remembered, since a file libpng warns of may read otherwise on the general path. What
// libpng says goes to the thread's CDecoderChatter, never to standard error.
struct PngDeviceReader {
    QIODevice* device = nullptr;
    bool warned = false;

    // A read struct that reads through this reader, which must outlive it; null when libpng
    // cannot make one.
    png_structp CreateReadStruct();
};
