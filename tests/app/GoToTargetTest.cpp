/*
 * Checks how typed zoom and texel fields become a GoToTarget, and what applying that target does
 * to a ZoomNavigator. Parsing is tested against the size of a 1024 x 768 picture, since a texel
 * reads only if it lies inside it. Application is tested on one navigator reused from step to
 * step, so each ApplyTo starts from the region the previous one left.
 */
#include <gtest/gtest.h>

#include "GoToTarget.h"
#include "ZoomNavigator.h"

namespace {

TEST(GoToTargetTest, TheFieldsReadAsAZoomFactorAndATexelOrSayWhyNot) {
    // An empty field reads as nothing asked, so two empty fields still read. Columns run from 0 to
    // 1023 and rows from 0 to 767, which is why "1023, 767" reads while "1024, 0" and "0, 768" do
    // not.
    const struct {
        const char* zoom;
        const char* texel;
        bool reads;
        double pixelsPerTexel;  // 0: none asked
        int column;             // -1: none asked
        int row;
    } cases[] = {
        {"16x", "", true, 16.0, -1, 0},      {" 16 ", "", true, 16.0, -1, 0},
        {"2.5 X", "", true, 2.5, -1, 0},     {".5x", "", true, 0.5, -1, 0},
        {"", "120, 45", true, 0.0, 120, 45}, {"", "120 45", true, 0.0, 120, 45},
        {"8x", "0,0", true, 8.0, 0, 0},      {"", "1023, 767", true, 0.0, 1023, 767},
        {"", "", true, 0.0, -1, 0},          {"0x", "", false, 0, -1, 0},
        {"-2x", "", false, 0, -1, 0},        {"x16", "", false, 0, -1, 0},
        {"16xx", "", false, 0, -1, 0},       {"", "1024, 0", false, 0, -1, 0},
        {"", "0, 768", false, 0, -1, 0},     {"", "-1, 3", false, 0, -1, 0},
        {"", "12", false, 0, -1, 0},         {"", "1.5, 2", false, 0, -1, 0},
        {"16x", "a, b", false, 0, -1, 0},
    };
    for (const auto& c : cases) {
        QString why;
        const std::optional<GoToTarget> target = GoToTarget::Parse(
            QString::fromLatin1(c.zoom), QString::fromLatin1(c.texel), 1024, 768, &why);
        const std::string what = std::string(c.zoom) + " | " + c.texel;
        // Has to stop the test on a mismatch, because the checks below dereference the target.
        ASSERT_EQ(c.reads, target.has_value()) << what;
        if (!c.reads) {
            EXPECT_FALSE(why.isEmpty()) << what;
            continue;
        }
        EXPECT_EQ(c.pixelsPerTexel > 0.0, target->pixelsPerTexel.has_value()) << what;
        if (target->pixelsPerTexel) {
            EXPECT_DOUBLE_EQ(c.pixelsPerTexel, *target->pixelsPerTexel) << what;
        }
        EXPECT_EQ(c.column >= 0, target->texel.has_value()) << what;
        if (target->texel) {
            EXPECT_EQ(QPoint(c.column, c.row), *target->texel) << what;
        }
    }
}

TEST(GoToTargetTest, AppliedItZoomsThenCentresOnTheTexelWithinTheLimits) {
    ZoomNavigator navigator;
    navigator.SetPicture(1024, 768);
    GoToTarget target;
    target.pixelsPerTexel = 16.0;
    target.texel = QPoint(300, 200);
    target.ApplyTo(navigator);
    const ZoomWindow& zoom = navigator.Zoom();
    // At 16 pixels a texel, the 800 pixels of the view show 50 texels, a width of 50 / 1024, about
    // 0.049 of the picture.
    EXPECT_NEAR(800.0 / (16.0 * 1024), zoom.width, 1e-7);
    EXPECT_NEAR(300.5 / 1024, zoom.x + zoom.width / 2.0, 1e-6);
    // Texel rows count down from the top while the zoom window's y counts up from the bottom,
    // hence the 1 minus. The half aims at the texel's centre, as it does for the column.
    EXPECT_NEAR(1.0 - 200.5 / 768, zoom.y + zoom.height / 2.0, 1e-6);
    // A corner texel: the region stops at the picture's edges, as a drag would.
    target.texel = QPoint(0, 0);
    target.ApplyTo(navigator);
    // Centring on column 0 would put the left edge near 0.5 / 1024 - 0.024, below zero.
    EXPECT_FLOAT_EQ(0.0f, navigator.Zoom().x);
    EXPECT_FLOAT_EQ(1.0f, navigator.Zoom().y + navigator.Zoom().height);
    // A zoom past the limits lands on them.
    target.texel.reset();
    // With no texel set, only the zoom is applied. 1000 pixels a texel would need a width of about
    // 0.0008.
    target.pixelsPerTexel = 1000.0;
    target.ApplyTo(navigator);
    EXPECT_EQ(navigator.Geometry().SmallestWidth(), navigator.Zoom().width);
    target.pixelsPerTexel = 0.01;
    target.ApplyTo(navigator);
    EXPECT_EQ(navigator.Geometry().FitWidth(), navigator.Zoom().width);
}

}  // namespace
