/*
 * Checks the four corners of a quad, each a position with a texture coordinate, as set one by one,
 * for the full picture and for a zoom window. No GL context is needed, as the tests only read the
 * values back through Corner.
 */
#include <gtest/gtest.h>

#include "QuadTable.h"
#include "ZoomWindow.h"

namespace {

TEST(QuadTableTest, SetCornerAcceptsOnlyIndicesZeroToThree) {
    QuadTable table;
    for (int index : {-1, 4, 100}) {
        EXPECT_FALSE(table.SetCorner(index, 9, 9, 9, 9, 9));
    }
    for (int i = 0; i < 4; ++i) {
        const QuadVertex& v = table.Corner(i);
        // A stray write would put 9 in all five fields and make the sum 45.
        EXPECT_EQ(0.0f, v.s + v.t + v.x + v.y + v.z) << "an out-of-range index wrote corner " << i;
    }
    // The arguments run x, y, z, s, t, while QuadVertex lists s and t first.
    ASSERT_TRUE(table.SetCorner(3, 1, 2, 3, 4, 5));
    const QuadVertex& v = table.Corner(3);
    EXPECT_EQ((QuadVertex{4, 5, 1, 2, 3}.s), v.s);
    EXPECT_EQ(5.0f, v.t);
    EXPECT_EQ(1.0f, v.x);
    EXPECT_EQ(2.0f, v.y);
    EXPECT_EQ(3.0f, v.z);
}

TEST(QuadTableTest, CornersRunTopLeftBottomLeftBottomRightTopRight) {
    QuadTable full;
    EXPECT_TRUE(full.SetFullQuad());
    QuadTable zoom;
    zoom.SetZoomQuad(ZoomWindow{0.25f, 0.5f, 0.125f, 0.125f});
    const float positions[4][2] = {{-1, 1}, {-1, -1}, {1, -1}, {1, 1}};
    const float fullST[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // The far edges are 0.25 + 0.125 = 0.375 and 0.5 + 0.125 = 0.625, all exact in binary, so
    // plain equality works.
    const float zoomST[4][2] = {{0.25f, 0.625f}, {0.25f, 0.5f}, {0.375f, 0.5f}, {0.375f, 0.625f}};
    for (int i = 0; i < 4; ++i) {
        for (const QuadTable* table : {&full, &zoom}) {
            EXPECT_EQ(positions[i][0], table->Corner(i).x);
            EXPECT_EQ(positions[i][1], table->Corner(i).y);
            EXPECT_EQ(0.0f, table->Corner(i).z);
        }
        EXPECT_EQ(fullST[i][0], full.Corner(i).s);
        EXPECT_EQ(fullST[i][1], full.Corner(i).t);
        EXPECT_EQ(zoomST[i][0], zoom.Corner(i).s);
        EXPECT_EQ(zoomST[i][1], zoom.Corner(i).t);
    }
}

TEST(QuadTableTest, ZoomSumsAreRoundedToFloat) {
    QuadTable zoom;
    const ZoomWindow window{0.46193072f, 0.24252957f, 0.14254469f, 0.14254469f};
    zoom.SetZoomQuad(window);
    EXPECT_EQ(static_cast<float>(double(window.x) + window.width), zoom.Corner(2).s);
    EXPECT_EQ(static_cast<float>(double(window.y) + window.height), zoom.Corner(0).t);
}

}  // namespace
