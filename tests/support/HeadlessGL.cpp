/*
 * Gives a test process one offscreen OpenGL context and the means to keep what was drawn in it.
 * Setup() builds the context on its first call and makes it current again on later ones; ReadFrame
 * goes through it to copy pixels into a BgrImage. WriteFailureImages turns such pictures into PNGs
 * and needs no context.
 */
#include "HeadlessGL.h"

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "CEglSurface.h"
#include "CFrameBuffer.h"
#include "ImageBuffer.h"

namespace {

std::string g_failure;

}  // namespace

CGLSetup* HeadlessGL::Setup() {
    static std::unique_ptr<CGLSetup> setup;
    // Kept apart from the pointer so that a failed attempt is remembered and not repeated at each
    // call.
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto surface = std::make_unique<CEglSurface>();
        // Ownership passes to InitGL below, which leaves this pointer as the way to reach
        // LastError(); candidate is still alive when it is used.
        CEglSurface* raw = surface.get();
        auto candidate = std::make_unique<CGLSetup>();
        if (candidate->InitGL(std::move(surface)) && candidate->Frame() != nullptr) {
            setup = std::move(candidate);
        } else {
            g_failure = std::string("no headless OpenGL context: ") + raw->LastError();
        }
    }
    if (setup) {
        setup->MakeCurrent();
    }
    return setup.get();
}

std::string HeadlessGL::Failure() {
    return g_failure;
}

BgrImage::BgrImage(int w, int h)
    : width(w), height(h), bytes(static_cast<size_t>(RowSize(w)) * h, 0) {}

std::uint8_t* BgrImage::Pixel(int x, int y) {
    return bytes.data() + static_cast<size_t>(y) * RowSize(width) + 3 * x;
}

const std::uint8_t* BgrImage::Pixel(int x, int y) const {
    return bytes.data() + static_cast<size_t>(y) * RowSize(width) + 3 * x;
}

BgrImage ReadFrame(int x, int y, int width, int height) {
    BgrImage image(width, height);
    // Without a context the picture keeps the zeros its constructor gave it.
    if (CGLSetup* setup = HeadlessGL::Setup()) {
        setup->Frame()->ReadBgr(x, y, width, height, image.bytes.data());
    }
    return image;
}

namespace {

QImage ToQImage(const BgrImage& image) {
    QImage result(image.width, image.height, QImage::Format_RGB888);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.Pixel(x, y);
            // BgrImage has its bottom row first and QImage its top row, so row 0 goes to height -
            // 1.
            result.setPixel(x, image.height - 1 - y, qRgb(p[2], p[1], p[0]));
        }
    }
    return result;
}

}  // namespace

std::string WriteFailureImages(const std::string& name, const BgrImage& actual,
                               const BgrImage& expected) {
    const QString directory = QStringLiteral(TEXELSCOPE_TEST_ARTEFACTS);
    QDir().mkpath(directory);
    const QString base = directory + QLatin1Char('/') + QString::fromStdString(name);
    ToQImage(actual).save(base + QStringLiteral("-actual.png"));
    ToQImage(expected).save(base + QStringLiteral("-expected.png"));
    if (actual.width == expected.width && actual.height == expected.height) {
        BgrImage difference(actual.width, actual.height);
        for (int y = 0; y < actual.height; ++y) {
            for (int x = 0; x < actual.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(actual.Pixel(x, y)[c] - expected.Pixel(x, y)[c]);
                    // Small differences are magnified to be visible: 1 level becomes 16, 15 become
                    // 240, and 16 or more are held at 255.
                    difference.Pixel(x, y)[c] = static_cast<std::uint8_t>(std::min(255, d * 16));
                }
            }
        }
        ToQImage(difference).save(base + QStringLiteral("-difference.png"));
    }
    return base.toStdString();
}
