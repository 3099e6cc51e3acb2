#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace {

// A usable icon: the size asked for, a transparent corner around the lens and an opaque centre.
void ExpectIcon(const QImage& image, int size) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), size);
    EXPECT_EQ(image.height(), size);
    EXPECT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(qAlpha(image.pixel(size - 1, 0)), 0) << "upper-right corner should be transparent";
    EXPECT_EQ(qAlpha(image.pixel(size * 2 / 5, size * 2 / 5)), 255) << "lens should be opaque";
}

TEST(Icons, EmbeddedPngsLoadAtTheirSizes) {
    const struct {
        const char* path;
        int size;
    } cases[] = {{":/icons/texelscope-16.png", 16}, {":/icons/texelscope-32.png", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ExpectIcon(QImage(QString::fromLatin1(c.path)), c.size);
    }
}

// The scalable icon must parse: an SVG that Qt cannot read shows no icon at all.
TEST(Icons, EmbeddedSvgRendersAtItsNaturalSize) {
    QFile file(QStringLiteral(":/icons/texelscope.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the scalable icon is not embedded";
    if (!QImageReader::supportedImageFormats().contains("svg")) {
        GTEST_SKIP() << "Qt's SVG image plugin is not installed";
    }
    ExpectIcon(QImage(QStringLiteral(":/icons/texelscope.svg")), 64);
}

// The larger sizes are kept for desktop packages, beside the embedded ones.
TEST(Icons, PackageSizesLoadAtTheirSizes) {
    for (const int size : {48, 64, 128, 256}) {
        const QString path = QStringLiteral(TEXELSCOPE_ICON_DIR "/texelscope-%1.png").arg(size);
        SCOPED_TRACE(path.toStdString());
        ExpectIcon(QImage(path), size);
    }
}

}  // namespace
