/*
 * Checks the wording of the status line, its comparison line and the window title, character for
 * character. The tests fill plain structs by hand, pass them to functions of CStatusText and
 * CompareText and compare the returned strings; no picture or GL context takes part. The flags in
 * a StatusInfo decide which parts Format writes, so values whose flag is off must stay out of the
 * text. Spacing and rounding are part of the expected strings.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "CStatusText.h"
#include "CompareText.h"

namespace {

// The digits are significant ones, not decimals: 5.4809 gives 5.48x while 0.0488 keeps four
// decimals. 9.999 rounds to 10.0 and then loses its zero. Dropping zeros must stop at the decimal
// point, or 100 would shrink to 1x. A zero or negative scale gives a dash.
TEST(StatusTextTest, ZoomFactorHasThreeSignificantDigitsWithoutTrailingZeros) {
    const struct {
        double pixelsPerTexel;
        const char* expected;
    } cases[] = {
        {12.5, "12.5x"},  {6.25, "6.25x"},   {1.0, "1x"},         {100.0, "100x"},
        {156.25, "156x"}, {5.4809, "5.48x"}, {0.78125, "0.781x"}, {0.0488, "0.0488x"},
        {2.0, "2x"},      {9.999, "10x"},    {0.0, "-"},          {-1.0, "-"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.expected), CStatusText::ZoomFactor(c.pixelsPerTexel))
            << c.pixelsPerTexel;
    }
}

// Starting point for several tests: a region, no pointer over a view and no comparison. The top of
// 186.3125 has more decimals than the line shows and must come out as 186.3.
StatusInfo RegionOnly() {
    StatusInfo info;
    info.pixelsPerTexel = 12.5;
    info.left = 473.0;
    info.top = 186.3125;
    info.width = 64.0;
    info.height = 48.0;
    return info;
}

// The larger axis's texels per pixel with one decimal, from just past 1 on; the prefilter's state
// beside it.
TEST(StatusTextTest, SaysWhenTheViewMinifiesAndByHowMuch) {
    // The prefilter flag alone writes nothing, as the case at 1.0 shows. 1.00001 is past 1 by so
    // little that it would read as 1.0x, so it counts as not minified. Unlike in the zoom factor,
    // a zero decimal is kept, as in 30.0x.
    const struct {
        double texelsPerPixel;
        bool prefiltered;
        const char* expected;
    } cases[] = {
        {0.08, false, ""},
        {1.0, true, ""},
        {1.00001, false, ""},
        {1.5, false, "minified 1.5x"},
        {7.5, false, "minified 7.5x"},
        {7.46, true, "minified 7.5x (prefiltered)"},
        {30.0, false, "minified 30.0x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromLatin1(c.expected),
                  CStatusText::Minification(c.texelsPerPixel, c.prefiltered))
            << c.texelsPerPixel;
    }
    StatusInfo info = RegionOnly();
    info.minification = 7.5;
    EXPECT_EQ(QStringLiteral("Zoom 12.5x   Region 473.0, 186.3, 64.0 x 48.0 px   minified 7.5x"),
              CStatusText::Format(info));
}

// Each variant copies an earlier one and changes just the fields it is about, so the order of the
// copies matters: clear and shownOver build on transparent, and shownClear on clear.
TEST(StatusTextTest, SaysWhatIsUnderThePointerOnlyWhileItIsOverAView) {
    StatusInfo hovering = RegionOnly();
    hovering.overView = true;
    hovering.method = QStringLiteral("OpenGL Linear");
    hovering.onPicture = true;
    hovering.column = 512;
    hovering.row = 0;
    hovering.texelKnown = true;
    hovering.texel = {255, 128, 0};
    hovering.viewKnown = true;
    hovering.view = {250, 127, 3};

    // Column 512 and row 0 stay set here, yet the text must not name them: with onPicture off
    // there is no texel, while the view's pixel still has a colour.
    StatusInfo outside = hovering;
    outside.onPicture = false;
    outside.texelKnown = false;
    outside.view = {64, 64, 64};

    StatusInfo unreadable = hovering;
    unreadable.texelKnown = false;
    unreadable.viewKnown = false;

    StatusInfo wide = hovering;
    // With wide set the numbers are printed on the 0 to 65535 scale and marked (16-bit). Green is
    // the 8-bit value times 257, 128 x 257 = 32896; the blue of 1 is less than one 8-bit step and
    // must not be lost.
    wide.wide = true;
    wide.texel = {65535, 32896, 1};
    wide.view = {64250, 32639, 771};

    StatusInfo transparent = hovering;
    transparent.alpha = true;
    transparent.texel = {255, 75, 56};
    transparent.texelAlpha = 128;
    StatusInfo clear = transparent;
    clear.texel = {0, 0, 0};
    clear.texelAlpha = 0;
    // The view's alpha has a flag of its own: in the transparent case the view part ends after B,
    // here A 128 follows.
    StatusInfo shownOver = transparent;
    shownOver.viewAlphaKnown = true;
    shownOver.viewAlpha = 128;
    // A texel of alpha 0 is written without R, G and B, but a view pixel of alpha 0 keeps them,
    // because they are the background colour seen there.
    StatusInfo shownClear = clear;
    shownClear.view = {204, 204, 204};
    shownClear.viewAlphaKnown = true;
    shownClear.viewAlpha = 0;
    // The frame flag wins over the method, texel and view values still set from hovering: the text
    // says frame and nothing more about the pointer.
    StatusInfo frame = hovering;
    frame.onFrame = true;

    StatusInfo clipped = hovering;
    clipped.clippedPixels = 1234;
    // A count of 0 is a result and is printed, while a count left unset, as in the region only
    // case, adds nothing.
    StatusInfo noneClipped = RegionOnly();
    noneClipped.clippedPixels = 0;

    const QString region = QStringLiteral("Zoom 12.5x   Region 473.0, 186.3, 64.0 x 48.0 px");
    const struct {
        const char* name;
        StatusInfo info;
        QString expected;
    } cases[] = {
        {"region only", RegionOnly(), region},
        {"over a texel", hovering,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = R 255 G 128 B 0, view shows "
                                 "R 250 G 127 B 3")},
        {"a 16-bit picture", wide,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = R 65535 G 32896 B 1, view "
                                 "shows R 64250 G 32639 B 771 (16-bit)")},
        {"a texel with alpha, straight", transparent,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = R 255 G 75 B 56 A 128, view "
                                 "shows R 250 G 127 B 3")},
        {"a fully transparent texel", clear,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = A 0, view shows R 250 G 127 "
                                 "B 3")},
        {"a view pixel over the background, with the view's alpha", shownOver,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = R 255 G 75 B 56 A 128, view "
                                 "shows R 250 G 127 B 3 A 128")},
        {"a view pixel showing only the background", shownClear,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 = A 0, view shows R 204 G 204 "
                                 "B 204 A 0")},
        {"the frame line", frame, region + QStringLiteral("   frame")},
        {"past the edge", outside,
         region + QStringLiteral("   OpenGL Linear: outside the picture, view shows "
                                 "R 64 G 64 B 64")},
        {"clipped pixels", clipped,
         region + QStringLiteral("   Clipped 1234 px   OpenGL Linear: texel 512, 0 = R 255 G 128 "
                                 "B 0, view shows R 250 G 127 B 3")},
        {"none clipped", noneClipped, region + QStringLiteral("   Clipped 0 px")},
        {"nothing read", unreadable,
         region + QStringLiteral("   OpenGL Linear: texel 512, 0 (value unreadable), view "
                                 "unreadable")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected.toStdString(), CStatusText::Format(c.info).toStdString()) << c.name;
    }
}

// The texture's premultiplied 16-bit texel comes back as the file's straight colour, for 8-bit
// and 16-bit scales alike; a texel of alpha 0 has no colour.
TEST(StatusTextTest, PremultipliedTexelsReadBackStraight) {
    // Dividing by alpha must round, not truncate: the stored 9675 gives 9675 x 255 / 32896 =
    // 74.998, which has to come back as 75. On the 65535 scale 16384 x 65535 / 32768 = 32767.5
    // goes up to 32768. Alpha 0 cannot be divided by and gives black.
    const struct {
        std::array<std::uint16_t, 4> stored;
        int scale;
        StatusInfo::Rgb straight;
        int alpha;
    } cases[] = {
        // (255, 75, 56) at alpha 128, premultiplied at 16 bits: c x a x 257 / 255.
        {{32896, 9675, 7224, 32896}, 255, {255, 75, 56}, 128},
        {{257, 1, 0, 257}, 255, {255, 1, 0}, 1},
        {{0, 0, 0, 0}, 255, {0, 0, 0}, 0},
        {{65535, 0, 12345, 65535}, 65535, {65535, 0, 12345}, 65535},
        {{16384, 8192, 0, 32768}, 65535, {32768, 16384, 0}, 32768},
    };
    for (const auto& c : cases) {
        // Starts at a value no case expects, so a call that leaves alpha unwritten fails even for
        // the texel whose alpha is 0.
        int alpha = -1;
        EXPECT_EQ(c.straight, CStatusText::Straight(c.stored, c.scale, &alpha)) << c.stored[0];
        EXPECT_EQ(c.alpha, alpha) << c.stored[0];
    }
}

// A line longer than the status line is wide puts what lies under the pointer on the free second
// line; while comparing, the figures keep the second line.
TEST(StatusTextTest, WhatLiesUnderThePointerTakesTheSecondLineWhenOneIsTooLong) {
    StatusInfo info = RegionOnly();
    info.overView = true;
    info.method = QStringLiteral("GLSL BiCubic Bell Shaped");
    info.onPicture = true;
    info.texelKnown = true;
    info.viewKnown = true;
    info.wide = true;
    info.texel = {33575, 43169, 40154};
    info.view = {33592, 43045, 40154};
    const QString region = QStringLiteral("Zoom 12.5x   Region 473.0, 186.3, 64.0 x 48.0 px");
    const QString pointer = QStringLiteral(
        "GLSL BiCubic Bell Shaped: texel 0, 0 = R 33575 G 43169 B 40154, view shows R 33592 G "
        "43045 B 40154 (16-bit)");
    const QString oneLine = region + QStringLiteral("   ") + pointer;
    EXPECT_EQ(oneLine, CStatusText::Format(info)) << "no limit";
    EXPECT_EQ(oneLine, CStatusText::Format(info, int(oneLine.size()))) << "it just fits";
    EXPECT_EQ(region + QLatin1Char('\n') + pointer,
              CStatusText::Format(info, int(oneLine.size()) - 1));
    // The limit of 40 is far below the line's length, yet the pointer's part stays on the first
    // line, because the second now belongs to the comparison.
    info.comparing = true;
    info.methodA = QStringLiteral("a");
    info.methodB = QStringLiteral("b");
    EXPECT_TRUE(CStatusText::Format(info, 40).startsWith(oneLine + QLatin1Char('\n') +
                                                         QStringLiteral("A a, B b:")));
}

// Comparing can be on before there are figures: while compare is empty, the second line names both
// methods and says it is measuring. Once set, its values are rounded for display, 1.23456 to
// 1.2346 and 38.2149 to 38.21.
TEST(StatusTextTest, WhileComparingASecondLineGivesTheFiguresOfTheWholeView) {
    StatusInfo info = RegionOnly();
    const QString first = CStatusText::Format(info);
    EXPECT_FALSE(first.contains(QLatin1Char('\n'))) << "one line while not comparing";
    info.comparing = true;
    info.methodA = QStringLiteral("GLSL CatMull rom Spline");
    info.methodB = QStringLiteral("GLSL BiCubic BSpline");
    info.comparedPixels = 480000;
    EXPECT_EQ(first + QStringLiteral("\nA GLSL CatMull rom Spline, B GLSL BiCubic BSpline: "
                                     "measuring the whole view..."),
              CStatusText::Format(info))
        << "before the first figures";

    CompareStats stats;
    stats.maxDifference = 37;
    stats.meanAbsolute = 1.23456;
    stats.psnr = 38.2149;
    stats.differingPixels = 123456;
    info.compare = stats;
    EXPECT_EQ(first + QStringLiteral("\nA GLSL CatMull rom Spline, B GLSL BiCubic BSpline: max 37"
                                     "   mean 1.2346   PSNR 38.21 dB   differing 123456 of "
                                     "480000 px"),
              CStatusText::Format(info));

    const CompareStats equal;  // no difference: PSNR is infinite
    ASSERT_TRUE(std::isinf(equal.psnr));
    EXPECT_EQ(QStringLiteral("A a, B b: max 0   mean 0.0000   PSNR inf (the views are equal)   "
                             "differing 0 of 100 px"),
              CompareText::Figures(QStringLiteral("a"), QStringLiteral("b"), equal, 100));
}

// Each channel is A minus B, here 255 - 250 = +5 and 128 - 130 = -2; the plus is written out, but
// zero carries no sign.
TEST(StatusTextTest, TheProbesPairShowsBothValuesAndTheirSignedDifference) {
    EXPECT_EQ(QStringLiteral("A 255 128 0   B 250 130 0   A-B +5 -2 0"),
              CompareText::ProbePair({255, 128, 0}, {250, 130, 0}));
}

TEST(StatusTextTest, ThePointersViewIsNamedByWhatTheComparisonShowsThere) {
    CompareSettings settings;
    settings.methodA = 6;
    settings.methodB = 2;
    settings.divider = 0.25;  // B from column 200 of 800
    const QString a = QStringLiteral("GLSL CatMull rom Spline (A)");
    const QString b = QStringLiteral("GLSL Bi-Linear (B)");
    // Split goes by the column: 0.25 x 800 = 200 is the first column of B, so 199 is still A.
    // Flicker goes by showingB, and its columns lie where Split would give the other name.
    // Difference names the map and its gain instead of a method, and Off gives an empty string.
    const struct {
        CompareMode mode;
        bool showingB;
        bool signedMap;
        int column;
        QString expected;
    } cases[] = {
        {CompareMode::Split, false, false, 0, a},
        {CompareMode::Split, false, false, 199, a},
        {CompareMode::Split, false, false, 200, b},
        {CompareMode::Split, true, false, 799, b},
        {CompareMode::Flicker, false, false, 700, a},
        {CompareMode::Flicker, true, false, 10, b},
        {CompareMode::Difference, false, false, 10, QStringLiteral("|A - B| x16")},
        {CompareMode::Difference, false, true, 10, QStringLiteral("A - B x16, grey at zero")},
        {CompareMode::Off, false, false, 10, QString()},
    };
    for (const auto& c : cases) {
        settings.mode = c.mode;
        settings.showingB = c.showingB;
        settings.signedDifference = c.signedMap;
        settings.gain = 16;
        EXPECT_EQ(c.expected, CompareText::ShownAt(settings, c.column, 800))
            << int(c.mode) << " at " << c.column;
    }
}

// The name is used as given, with its spaces and file ending kept.
TEST(StatusTextTest, TitleNamesThePictureAndItsSize) {
    EXPECT_EQ(QStringLiteral("Test chart - 1024 x 768 - Texelscope"),
              CStatusText::WindowTitle(QStringLiteral("Test chart"), 1024, 768));
    EXPECT_EQ(QStringLiteral("holiday 2.png - 600 x 400 - Texelscope"),
              CStatusText::WindowTitle(QStringLiteral("holiday 2.png"), 600, 400));
}

}  // namespace
