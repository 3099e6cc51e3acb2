#include <gtest/gtest.h>

#include <vector>

#include "CProbePin.h"

namespace {

struct Event {
    QPoint point;
    bool leftDown;
    bool navigates;  // expected: goes on to the navigation
};

// A press and its moves, then the release; what pins and what pans.
TEST(ProbePinTest, ClicksPinAndDragsPan) {
    struct Case {
        const char* what;
        std::vector<Event> events;
        bool overView;
        bool pinned;
    };
    const Case cases[] = {
        {"click in place", {{{100, 50}, true, true}, {{100, 50}, false, true}}, true, true},
        {"click with a jitter of 3",
         {{{100, 50}, true, true}, {{103, 47}, true, false}, {{102, 48}, false, true}},
         true,
         true},
        {"drag of 4",
         {{{100, 50}, true, true}, {{104, 50}, true, true}, {{104, 50}, false, true}},
         true,
         false},
        // Once a drag, always a drag: coming back near the press does not make it a click.
        {"drag and back",
         {{{100, 50}, true, true},
          {{120, 50}, true, true},
          {{101, 50}, true, true},
          {{100, 50}, false, true}},
         true,
         false},
        {"click over the overview",
         {{{900, 500}, true, true}, {{900, 500}, false, true}},
         false,
         false},
    };
    for (const Case& c : cases) {
        CProbePin pin;
        for (const Event& event : c.events) {
            EXPECT_EQ(event.navigates, pin.Mouse(event.point, event.leftDown, c.overView))
                << c.what << " at " << event.point.x() << "," << event.point.y();
        }
        EXPECT_EQ(c.pinned, pin.IsPinned()) << c.what;
        if (c.pinned) {
            EXPECT_EQ(c.events.front().point, *pin.Pinned()) << c.what << ": pinned at the press";
        }
    }
}

TEST(ProbePinTest, PTogglesAndEscapeReleasesOnlyAPinnedProbe) {
    CProbePin pin;
    EXPECT_FALSE(pin.Release()) << "nothing pinned: Escape is the window's";
    EXPECT_FALSE(pin.Toggle(std::nullopt)) << "no pointer over a view: nothing to pin";
    EXPECT_TRUE(pin.Toggle(QPoint(10, 20)));
    EXPECT_EQ(QPoint(10, 20), *pin.Pinned());
    EXPECT_TRUE(pin.Toggle(QPoint(30, 40)));
    EXPECT_FALSE(pin.IsPinned()) << "P again releases";
    pin.Toggle(QPoint(30, 40));
    EXPECT_TRUE(pin.Release());
    EXPECT_FALSE(pin.IsPinned());
    // A click elsewhere while pinned moves the pin there.
    pin.Toggle(QPoint(30, 40));
    pin.Mouse(QPoint(200, 100), true, true);
    pin.Mouse(QPoint(200, 100), false, true);
    EXPECT_EQ(QPoint(200, 100), *pin.Pinned());
}

}  // namespace

namespace {

// Across a change of layout the pinned pixel moves to where its picture point now is; within one
// layout it stays put while its point follows the region.
TEST(ProbePinTest, APinKeepsItsPicturePointAcrossAChangeOfLayout) {
    CProbePin pin;
    // Layout 0 maps pixel (x, y) to point (x, y); layout 1 to (x / 3, y / 3).
    int layout = 0;
    const auto pointOf = [&layout](QPoint pixel) {
        const float scale = layout == 0 ? 1.0f : 1.0f / 3.0f;
        return std::optional<CProbePin::PicturePoint>({pixel.x() * scale, pixel.y() * scale});
    };
    const auto pixelOf = [&layout](CProbePin::PicturePoint point, QPoint) {
        const float scale = layout == 0 ? 1.0f : 3.0f;
        return std::optional<QPoint>(QPoint(int(point.first * scale), int(point.second * scale)));
    };
    EXPECT_FALSE(pin.KeepPicturePoint(layout, pointOf, pixelOf)) << "nothing pinned";
    ASSERT_TRUE(pin.Toggle(QPoint(30, 60)));
    EXPECT_FALSE(pin.KeepPicturePoint(layout, pointOf, pixelOf));
    EXPECT_EQ(QPoint(30, 60), *pin.Pinned());
    layout = 1;
    EXPECT_TRUE(pin.KeepPicturePoint(layout, pointOf, pixelOf));
    EXPECT_EQ(QPoint(90, 180), *pin.Pinned());
    EXPECT_FALSE(pin.KeepPicturePoint(layout, pointOf, pixelOf)) << "the same layout";
    EXPECT_EQ(QPoint(90, 180), *pin.Pinned());
    layout = 0;
    EXPECT_TRUE(pin.KeepPicturePoint(layout, pointOf, pixelOf));
    EXPECT_EQ(QPoint(30, 60), *pin.Pinned());
    // Released and pinned again elsewhere: the new pixel's point counts, not the old one's.
    ASSERT_TRUE(pin.Release());
    EXPECT_FALSE(pin.KeepPicturePoint(layout, pointOf, pixelOf));
    ASSERT_TRUE(pin.Toggle(QPoint(3, 6)));
    EXPECT_FALSE(pin.KeepPicturePoint(layout, pointOf, pixelOf));  // as the window does at once
    layout = 1;
    EXPECT_TRUE(pin.KeepPicturePoint(layout, pointOf, pixelOf));
    EXPECT_EQ(QPoint(9, 18), *pin.Pinned());
}

}  // namespace
