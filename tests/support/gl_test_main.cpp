#include <gtest/gtest.h>

#include <QGuiApplication>

// The gl tier needs no display: the context is EGL surfaceless, and Qt's offscreen platform is
// enough for rasterising glyphs.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
