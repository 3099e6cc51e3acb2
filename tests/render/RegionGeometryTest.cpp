#include <gtest/gtest.h>

#include "RegionGeometry.h"

namespace {

TEST(RegionGeometryTest, FourToThreePicturesKeepEqualFractionsInAFourToThreeView) {
    for (const int side : {4, 640, 1024, 4000}) {
        for (const int scale : {1, 2, 3}) {
            const RegionGeometry geometry(side, side * 3 / 4, 800 * scale, 600 * scale);
            EXPECT_EQ(1.0, geometry.HeightPerWidth()) << side << " in view x" << scale;
            EXPECT_EQ(0.14254469f, geometry.HeightFor(0.14254469f));
        }
    }
}

TEST(RegionGeometryTest, LimitsFollowThePicturesShape) {
    struct Case {
        int width, height;
        double heightPerWidth;
        float smallest, fit;
    };
    // The fit is the width at which the picture's taller side just fills the view.
    for (const Case c :
         {Case{1024, 768, 1.0, 0.005f, 1.0f}, Case{400, 100, 3.0, 0.005f, 1.0f},
          Case{100, 300, 0.25, 0.005f, 4.0f}, Case{1600, 900, 4.0 / 3.0, 0.005f, 1.0f},
          Case{1601, 100, 1601 * 6.0 / 800, float(8.0 / 1601), 1.0f},
          Case{40000, 2000, 15.0, float(8.0 / 40000), 1.0f},
          Case{1, 1000, 0.00075, 0.005f, float(1.0 / 0.00075)}}) {
        const RegionGeometry geometry(c.width, c.height);
        EXPECT_DOUBLE_EQ(c.heightPerWidth, geometry.HeightPerWidth()) << c.width << "x" << c.height;
        EXPECT_EQ(c.smallest, geometry.SmallestWidth()) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(c.fit, geometry.FitWidth()) << c.width << "x" << c.height;
    }
}

TEST(RegionGeometryTest, ConstrainedClampsTheWidthAndPlacesEachAxis) {
    const RegionGeometry geometry(400, 100);  // the height is three times the width
    // Too small, pushed past the right edge: the smallest width, back inside.
    const ZoomWindow small = geometry.Constrained(ZoomWindow{0.999f, 0.5f, 0.0001f, 0.0001f});
    EXPECT_EQ(0.005f, small.width);
    EXPECT_EQ(geometry.HeightFor(0.005f), small.height);
    EXPECT_EQ(static_cast<float>(1.0 - 0.005f), small.x);
    EXPECT_EQ(0.5f, small.y);
    // Taller than the picture: centred on it vertically, inside it horizontally.
    const ZoomWindow tall = geometry.Constrained(ZoomWindow{-0.2f, 0.7f, 0.5f, 0.0f});
    EXPECT_EQ(1.5f, tall.height);
    EXPECT_EQ(-0.25f, tall.y);
    EXPECT_EQ(0.0f, tall.x);
    // Too large: the fit, centred both ways.
    const ZoomWindow fit = geometry.Constrained(ZoomWindow{0.3f, 0.3f, 7.0f, 7.0f});
    EXPECT_EQ(1.0f, fit.width);
    EXPECT_EQ(3.0f, fit.height);
    EXPECT_EQ(0.0f, fit.x);
    EXPECT_EQ(-1.0f, fit.y);
}

TEST(RegionGeometryTest, InsideSpanKeepsThePixelsWhoseCentresSampleThePicture) {
    struct Case {
        float low, high;
        int pixels;
        PixelSpan expected;
    };
    // Samples of (-0.5, 1.5) over four pixels: -0.25, 0.25, 0.75, 1.25. Centres exactly on an
    // edge (0 and 1) still sample the picture.
    for (const Case c : {Case{0.0f, 1.0f, 800, {0, 800}}, Case{-0.5f, 1.5f, 4, {1, 3}},
                         Case{-1.0f, 1.0f, 4, {2, 4}}, Case{-0.25f, 1.25f, 3, {0, 3}},
                         Case{2.0f, 3.0f, 10, {0, 0}}, Case{-3.0f, -2.0f, 10, {10, 10}},
                         Case{0.4f, 0.6f, 0, {0, 0}}}) {
        const PixelSpan span = RegionGeometry::InsideSpan(c.low, c.high, c.pixels);
        EXPECT_EQ(c.expected.begin, span.begin) << c.low << ".." << c.high << " / " << c.pixels;
        EXPECT_EQ(c.expected.end, span.end) << c.low << ".." << c.high << " / " << c.pixels;
    }
}

TEST(RegionGeometryTest, LetterboxKeepsThePicturesAspectCentred) {
    struct Case {
        int width, height;
        PixelRect expected;
    };
    for (const Case c : {Case{1024, 768, {0, 0, 200, 150}}, Case{400, 100, {0, 50, 200, 50}},
                         Case{10, 30, {75, 0, 50, 150}}, Case{600, 400, {0, 8, 200, 133}},
                         Case{1, 1000, {99, 0, 1, 150}}, Case{100000, 1, {0, 74, 200, 1}}}) {
        const PixelRect rect = Letterbox(c.width, c.height, 200, 150);
        EXPECT_EQ(c.expected.x, rect.x) << c.width << "x" << c.height;
        EXPECT_EQ(c.expected.y, rect.y) << c.width << "x" << c.height;
        EXPECT_EQ(c.expected.width, rect.width) << c.width << "x" << c.height;
        EXPECT_EQ(c.expected.height, rect.height) << c.width << "x" << c.height;
    }
}

TEST(RegionGeometryTest, MarkerIsNeverSmallerThanFivePixelsNorOnTheFrame) {
    const PixelRect box{0, 0, 200, 150};
    struct Case {
        const char* what;
        ZoomWindow zoom;
        PixelRect expected;
    };
    for (const Case c : {
             // The region's own pixels when large enough.
             Case{"half", ZoomWindow{0.5f, 0.25f, 0.25f, 0.5f}, {100, 37, 50, 76}},
             // Centred 5 x 5 when the region is a pixel or less.
             Case{"tiny", ZoomWindow{0.5f, 0.5f, 0.002f, 0.002f}, {98, 73, 5, 5}},
             // Never on the outermost ring, even for the whole picture or more.
             Case{"whole", ZoomWindow{0.0f, 0.0f, 1.0f, 1.0f}, {1, 1, 198, 148}},
             Case{"beyond", ZoomWindow{-1.0f, -1.0f, 3.0f, 3.0f}, {1, 1, 198, 148}},
             // A tiny region in a corner stays whole and inside.
             Case{"corner", ZoomWindow{0.0f, 0.999f, 0.001f, 0.001f}, {1, 144, 5, 5}},
         }) {
        const PixelRect marker = OverviewMarker(c.zoom, box, 200, 150);
        EXPECT_EQ(c.expected.x, marker.x) << c.what;
        EXPECT_EQ(c.expected.y, marker.y) << c.what;
        EXPECT_EQ(c.expected.width, marker.width) << c.what;
        EXPECT_EQ(c.expected.height, marker.height) << c.what;
    }
}

}  // namespace
