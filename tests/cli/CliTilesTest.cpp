#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "HeadlessGL.h"
#include "MethodChoice.h"
#include "RenderProcess.h"

// texelscope-render --tiles: All In One with the seven methods named, each in its place.
namespace {

// A picture of random texels, whole in every tile, so that every two methods differ.
QString RandomPicture(const QTemporaryDir& dir) {
    std::mt19937 random(3);
    QImage picture(24, 18, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(random() % 256, random() % 256, random() % 256));
        }
    }
    const QString path = dir.filePath(QStringLiteral("random.png"));
    picture.save(path);
    return path;
}

QImage Render(const QTemporaryDir& dir, const QStringList& options, const char* name) {
    const QString output = dir.filePath(QString::fromLatin1(name));
    QStringList arguments = options;
    arguments << QStringLiteral("--fit") << QStringLiteral("--output") << output
              << RandomPicture(dir);
    const RenderRun run = RenderProcess::Run(arguments);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardError.isEmpty()) << run.standardError.toStdString();
    return QImage(output).convertToFormat(QImage::Format_RGB32);
}

// Pixels of tile `a` of one frame and tile `b` of another that differ by more than a level (the
// rasteriser's arithmetic depends a little on where a tile lies), the labels' rows left out
// (tiles from the lower-left corner, rows of the image from the top).
int Differing(const QImage& first, int a, const QImage& second, int b) {
    int count = 0;
    for (int y = 1; y < 180; ++y) {
        for (int x = 1; x < 265; ++x) {
            const QRgb p = first.pixel(266 * (a % 3) + x, 600 - 200 * (a / 3) - 200 + y);
            const QRgb q = second.pixel(266 * (b % 3) + x, 600 - 200 * (b / 3) - 200 + y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            count += d > 1 ? 1 : 0;
        }
    }
    return count;
}

TEST(CliTilesTest, TheDefaultSevenAreAllInOneAndEachTileDrawsTheMethodNamedForIt) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    const QImage all = Render(dir, {QStringLiteral("--method=all")}, "all.png");
    const QImage seven =
        Render(dir,
               {QStringLiteral("--tiles=nearest,linear,bilinear,triangular,bell,bspline,"
                               "catmull-rom")},
               "seven.png");
    ASSERT_FALSE(all.isNull());
    EXPECT_EQ(all, seven);

    const QStringList names = {QStringLiteral("lanczos3"),     QStringLiteral("mitchell"),
                               QStringLiteral("spline36"),     QStringLiteral("catmull-rom"),
                               QStringLiteral("lanczos4"),     QStringLiteral("bell"),
                               QStringLiteral("cubic:0.2:0.4")};
    // The same names one place further on.
    QStringList turned = names;
    turned.prepend(turned.takeLast());
    const QImage first =
        Render(dir, {QStringLiteral("--tiles=") + names.join(QLatin1Char(','))}, "first.png");
    const QImage second =
        Render(dir, {QStringLiteral("--tiles"), turned.join(QLatin1Char(','))}, "second.png");
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(0, Differing(first, i, second, (i + 1) % 7));
        // And not what the tile beside it draws: the methods differ on this region.
        EXPECT_GT(Differing(first, i, first, (i + 1) % 7), 100);
    }
}

// Every method the menus offer draws as a tile, seven at a time: each tile differs from the one
// after it (no two of them but the two tents weigh alike on random texels), so none is left
// blank or drawn with another's kernel.
TEST(CliTilesTest, EveryMethodOfTheTableDrawsAsATile) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    QStringList names;
    for (const MethodChoice& method : MethodPresets()) {
        names << QString::fromStdString(method.Name());
    }
    for (qsizetype first = 0; first < names.size(); first += 7) {
        QStringList seven = names.mid(first, 7);
        for (qsizetype i = 0; seven.size() < 7; ++i) {
            seven << names[i];
        }
        SCOPED_TRACE(seven.join(QLatin1Char(',')).toStdString());
        const QImage tiles =
            Render(dir, {QStringLiteral("--tiles=") + seven.join(QLatin1Char(','))}, "tiles.png");
        ASSERT_EQ(QSize(800, 600), tiles.size());
        for (int i = 0; i < 7; ++i) {
            // OpenGL Linear and GLSL Bi-Linear weigh by the same tent, within a level.
            if (seven[i] == QStringLiteral("linear") &&
                seven[(i + 1) % 7] == QStringLiteral("bilinear")) {
                continue;
            }
            EXPECT_GT(Differing(tiles, i, tiles, (i + 1) % 7), 0) << seven[i].toStdString();
        }
    }
}

}  // namespace
