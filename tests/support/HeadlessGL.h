#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CGLSetup.h"

// The gl test tier's context: one surfaceless EGL context per test process, with a QGuiApplication
// on the offscreen platform for the glyph rasteriser. Made current before every test.
class HeadlessGL {
public:
    // The context, created on first use; null when none could be had (the test then fails).
    static CGLSetup* Setup();
    // Why Setup() failed.
    static std::string Failure();
};

// An 8-bit BGR picture in memory, bottom row first, rows of RowSize(width) bytes, and helpers
// to compare and to write pictures for a person to look at when a test fails.
struct BgrImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    BgrImage() = default;
    BgrImage(int w, int h);
    std::uint8_t* Pixel(int x, int y);
    const std::uint8_t* Pixel(int x, int y) const;
};

// Reads a rectangle of the last frame.
BgrImage ReadFrame(int x, int y, int width, int height);
// Writes actual, expected and difference pictures as PNG under the test artefact directory.
std::string WriteFailureImages(const std::string& name, const BgrImage& actual,
                               const BgrImage& expected);
