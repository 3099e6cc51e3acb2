/*
 * Checks that what is set through one CWindowSettings is read back by another on the same store,
 * and that values it refuses fall back to defaults. The fixture gives each test an ini file in a
 * temporary folder. Store() opens that file anew and CWindowSettings takes the store over, so
 * nothing but the stored keys links a writer with a reader. Bad values go in through raw QSettings
 * calls, past the setters, which puts the checks made on reading to the test. The placement test
 * at the end needs no store, since IsReachable is static and works on rectangles alone.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CWindowSettings.h"

namespace {

class WindowSettingsTest : public ::testing::Test {
protected:
    // Opens a new QSettings on the same file at each call and hands over its ownership. In a line
    // such as CWindowSettings(Store()).SetMethod(...) the store dies with the statement, and
    // QSettings writes out what is pending when it is destroyed.
    std::unique_ptr<QSettings> Store() const {
        return std::make_unique<QSettings>(directory.filePath(QStringLiteral("window.ini")),
                                           QSettings::IniFormat);
    }
    // GoogleTest builds a new fixture for each test, so the folder is new too and no test meets
    // another's values. It is removed with the fixture.
    QTemporaryDir directory;
};

TEST_F(WindowSettingsTest, NothingIsRememberedAtFirst) {
    const CWindowSettings settings(Store());
    EXPECT_TRUE(settings.LoadFolder().isEmpty());
    EXPECT_TRUE(settings.SaveFolder().isEmpty());
    // 0 means that no method is remembered; a stored id that is refused reads as 0 as well.
    EXPECT_EQ(0u, settings.Method());
    EXPECT_EQ(Background::Checker, settings.Background());
    EXPECT_FALSE(settings.Position().has_value());
}

// Each background comes back; a value the program never wrote is the checkerboard.
TEST_F(WindowSettingsTest, TheBackgroundComesBackAndJunkIsTheCheckerboard) {
    for (const Background background :
         {Background::Black, Background::White, Background::Checker}) {
        // Writer and reader are separate objects, so the value has to pass through the store and
        // cannot come from a member kept in memory.
        CWindowSettings(Store()).SetBackground(background);
        EXPECT_EQ(background, CWindowSettings(Store()).Background());
    }
    // The names must match exactly: capitals are refused, and so is a bare number, which is not
    // taken as an index into the enum.
    for (const char* junk : {"grey", "WHITE", "2", ""}) {
        Store()->setValue(QStringLiteral("view/background"), QString::fromLatin1(junk));
        EXPECT_EQ(Background::Checker, CWindowSettings(Store()).Background()) << junk;
    }
}

TEST_F(WindowSettingsTest, WhatIsSetIsThereInTheNextRun) {
    {
        // The inner scope destroys this object and its store before the next one opens, as the end
        // of a run would.
        CWindowSettings settings(Store());
        settings.SetLoadFolder(QStringLiteral("/pictures/in"));
        settings.SetSaveFolder(QStringLiteral("/pictures/out"));
        settings.SetMethod(1006);
        // The negative y matters: a window may stand a little above the screen's origin, and the
        // sign has to survive being stored.
        settings.SetPosition(QPoint(120, -8));
    }
    const CWindowSettings next(Store());
    EXPECT_EQ(QStringLiteral("/pictures/in"), next.LoadFolder());
    EXPECT_EQ(QStringLiteral("/pictures/out"), next.SaveFolder());
    EXPECT_EQ(1006u, next.Method());
    // An assertion that ends the test, because the next line dereferences the optional.
    ASSERT_TRUE(next.Position().has_value());
    EXPECT_EQ(QPoint(120, -8), *next.Position());
}

TEST_F(WindowSettingsTest, LinearLightAndClippingAreRememberedAndNonsenseIsOff) {
    EXPECT_EQ(ColourSettings{}, CWindowSettings(Store()).Colour());
    // The default pair comes last, after both flags were on, so it must overwrite the stored
    // values and not merely leave them out.
    for (const ColourSettings colour : {ColourSettings{true, false}, ColourSettings{false, true},
                                        ColourSettings{true, true}, ColourSettings{}}) {
        CWindowSettings(Store()).SetColour(colour);
        EXPECT_EQ(colour, CWindowSettings(Store()).Colour())
            << colour.linearLight << colour.showClipping;
    }
    // QVariant::toBool() would turn both the text "yes" and the number 7 into true. Expecting the
    // defaults shows that a plain conversion is not enough when these keys are read.
    Store()->setValue(QStringLiteral("view/linearLight"), QStringLiteral("yes"));
    Store()->setValue(QStringLiteral("view/showClipping"), 7);
    EXPECT_EQ(ColourSettings{}, CWindowSettings(Store()).Colour());
}

TEST_F(WindowSettingsTest, AMethodThatIsNoButtonIsIgnored) {
    // The method buttons run from 1001 to 1008, so 1000 and 1009 lie just outside either end; 1009
    // is Load Image. The text has no number in it at all.
    for (const QVariant& value :
         {QVariant(1000), QVariant(1009), QVariant(QStringLiteral("linear"))}) {
        Store()->setValue(QStringLiteral("view/method"), value);
        EXPECT_EQ(0u, CWindowSettings(Store()).Method()) << value.toString().toStdString();
    }
}

TEST_F(WindowSettingsTest, ThePrefilterIsOffUntilItWasLeftOn) {
    EXPECT_FALSE(CWindowSettings(Store()).Prefilter());
    CWindowSettings(Store()).SetPrefilter(true);
    EXPECT_TRUE(CWindowSettings(Store()).Prefilter());
    // Switching off is tested after switching on, so that false has to replace a stored true and
    // is not just the default for a missing key.
    CWindowSettings(Store()).SetPrefilter(false);
    EXPECT_FALSE(CWindowSettings(Store()).Prefilter());
}

// The "More kernels" kernel keeps its blur and taper beside its name. A file of an earlier
// version has the name alone and loads as the kernel unblurred and untapered; a blur or taper out
// of range, or no number, is left at 1 or 0.
TEST_F(WindowSettingsTest, TheFamilyKernelKeepsItsBlurAndTaperAndAnOldFileStillLoads) {
    using kernels::KernelFamily;
    EXPECT_FALSE(CWindowSettings(Store()).MoreKernelFamily().has_value());
    // WithBlur and WithTaper return changed kernels and leave hann as it is, so the plain kernel
    // serves as the expected value further down.
    const KernelFamily hann = *kernels::ParseKernelName("hann:3.5").kernel;
    CWindowSettings(Store()).SetMoreKernel(hann.WithBlur(1.25).WithTaper(0.75));
    EXPECT_EQ(hann.WithBlur(1.25).WithTaper(0.75), CWindowSettings(Store()).MoreKernelFamily());
    EXPECT_EQ(QStringLiteral("hann:3.5"), CWindowSettings(Store()).MoreKernel());

    Store()->remove(QStringLiteral("view/moreKernelBlur"));
    Store()->remove(QStringLiteral("view/moreKernelTaper"));
    EXPECT_EQ(hann, CWindowSettings(Store()).MoreKernelFamily()) << "the name alone";

    struct Case {
        QVariant blur;
        QVariant taper;
        KernelFamily expected;
    };
    // Blur and taper are judged apart. With 4.5 and 0.5 the blur falls back to 1 while the taper
    // is kept; with 2.0 and 9.0 it is the other way round. A blur of 0.1 is still taken, one of
    // 0.0 is not.
    for (const Case& c : {Case{0.0, 3.5, hann}, Case{-1.0, -0.5, hann},
                          Case{QStringLiteral("wide"), QStringLiteral("flat"), hann},
                          Case{4.5, 0.5, hann.WithTaper(0.5)}, Case{2.0, 9.0, hann.WithBlur(2.0)},
                          Case{0.1, 0.0, hann.WithBlur(0.1)}}) {
        // Both keys are written in every round, so no value from the round before can help or
        // spoil the next.
        Store()->setValue(QStringLiteral("view/moreKernelBlur"), c.blur);
        Store()->setValue(QStringLiteral("view/moreKernelTaper"), c.taper);
        EXPECT_EQ(c.expected, CWindowSettings(Store()).MoreKernelFamily())
            << c.blur.toString().toStdString() << " " << c.taper.toString().toStdString();
    }
    // A blur and taper without a kernel's name are no kernel.
    Store()->remove(QStringLiteral("view/moreKernel"));
    EXPECT_FALSE(CWindowSettings(Store()).MoreKernelFamily().has_value());
}

TEST_F(WindowSettingsTest, TheFamilyKernelAndTheTilesAreRememberedAndNonsenseIsNot) {
    EXPECT_TRUE(CWindowSettings(Store()).MoreKernel().isEmpty());
    EXPECT_TRUE(CWindowSettings(Store()).Tiles().isEmpty());
    // Seven names make a set, one for each of the seven views that All In One draws.
    const QStringList tiles = {QStringLiteral("catmull-rom"), QStringLiteral("mitchell"),
                               QStringLiteral("lanczos2"),    QStringLiteral("lanczos3"),
                               QStringLiteral("lanczos4"),    QStringLiteral("spline36"),
                               QStringLiteral("robidoux")};
    {
        CWindowSettings settings(Store());
        settings.SetMoreKernel(QStringLiteral("cubic:0.3:0.25"));
        settings.SetTiles(tiles);
        // 1015 is the "More kernels" method. It lies apart from 1001 to 1008, yet must be
        // remembered like them.
        settings.SetMethod(1015);
    }
    const CWindowSettings next(Store());
    EXPECT_EQ(QStringLiteral("cubic:0.3:0.25"), next.MoreKernel());
    EXPECT_EQ(tiles, next.Tiles());
    EXPECT_EQ(1015u, next.Method());
    // The name is checked when it is read. A cubic is accepted above with 0.3 and 0.25, but not
    // with a 3, and "lanczos5" is refused although lanczos2 to lanczos4 are good tile names.
    for (const char* bad : {"cubic:3:0", "lanczos5", "linear", ""}) {
        Store()->setValue(QStringLiteral("view/moreKernel"), QString::fromLatin1(bad));
        EXPECT_TRUE(CWindowSettings(Store()).MoreKernel().isEmpty()) << bad;
    }
    // Six or eight are no tile set.
    for (qsizetype count : {6, 8}) {
        QStringList names = tiles;
        // For 6 this drops the last name; for 8 it appends "mitchell", a good name. Either way the
        // count is the one thing wrong with the list.
        names.resize(count, QStringLiteral("mitchell"));
        Store()->setValue(QStringLiteral("view/tiles"), names);
        EXPECT_TRUE(CWindowSettings(Store()).Tiles().isEmpty()) << count;
    }
}

TEST_F(WindowSettingsTest, TheComparisonIsRememberedAndNonsenseFallsBackToTheDefaults) {
    EXPECT_EQ(CompareSettings{}, CWindowSettings(Store()).Compare()) << "nothing kept yet";
    CompareSettings chosen;
    chosen.mode = CompareMode::Difference;
    chosen.methodA = 0;
    chosen.methodB = 5;
    chosen.divider = 0.25;
    chosen.gain = 16;
    chosen.signedDifference = true;
    chosen.showingB = true;
    CWindowSettings(Store()).SetCompare(chosen);
    CompareSettings expected = chosen;
    expected.showingB = false;  // the flicker's phase is no setting
    EXPECT_EQ(expected, CWindowSettings(Store()).Compare());

    // Methods are numbered 0 to 6, so 7 and -1 lie just outside. A gain of 8 is refused though 16
    // is accepted, so being a smaller number is not enough. A divider of 1.5 is too large where
    // 0.25 is fine.
    const struct {
        const char* key;
        QVariant value;
    } nonsense[] = {
        {"compare/mode", 4},      {"compare/mode", -1},          {"compare/methodA", 7},
        {"compare/methodB", -1},  {"compare/gain", 8},           {"compare/gain", "x16"},
        {"compare/divider", 1.5}, {"compare/divider", "middle"},
    };
    for (const auto& c : nonsense) {
        // Emptying the store first leaves one bad key and nothing else, so the result must equal
        // the defaults in every field.
        Store()->clear();
        Store()->setValue(QString::fromLatin1(c.key), c.value);
        EXPECT_EQ(CompareSettings{}, CWindowSettings(Store()).Compare()) << c.key;
    }
}

TEST_F(WindowSettingsTest, TheMethodToRestoreIsOneTheDriverCanDraw) {
    // A restored 0 tells the caller to stay with the method the window starts on, which is 1002.
    // Without shaders 1001 and 1008 still come back, as those buttons stay usable then.
    const struct {
        unsigned remembered;
        bool shaders;
        unsigned restored;
    } cases[] = {
        {0, true, 0},        {1002, true, 0},   // nothing, or the start's own method
        {1007, true, 1007},  {1007, false, 0},  // Catmull-Rom needs the shaders
        {1001, false, 1001}, {1008, false, 1008}, {1005, false, 0},
        {1015, true, 1015},  {1015, false, 0},  // "More kernels": the family needs them too
    };
    for (const auto& c : cases) {
        Store()->setValue(QStringLiteral("view/method"), c.remembered);
        EXPECT_EQ(c.restored, CWindowSettings(Store()).MethodToRestore(c.shaders))
            << c.remembered << (c.shaders ? " with" : " without") << " shaders";
    }
}

TEST(WindowPlacementTest, APositionOffEveryScreenIsNotReachable) {
    const QList<QRect> oneScreen = {QRect(0, 0, 1600, 1000)};
    const QList<QRect> twoScreens = {QRect(0, 0, 1600, 1000), QRect(1600, 0, 1920, 1080)};
    const QSize window(1208, 646);
    // The top of the window has to be within reach, not just some part of it. At y = -600 a window
    // 646 high still shows 46 rows, yet counts as unreachable. At x = 1536 there are 64 columns
    // left on a 1600 wide screen, which is enough. At (100, 1000) the window ends at x = 1308,
    // short of the second screen, which starts at 1600, so that screen's extra rows do not help.
    const struct {
        const char* name;
        QPoint position;
        // A reference is enough here: the empty list of the last case is a temporary bound in
        // aggregate initialisation, which keeps it alive as long as the array.
        const QList<QRect>& screens;
        bool reachable;
    } cases[] = {
        {"on the screen", {100, 100}, oneScreen, true},
        {"partly past the right edge", {1500, 100}, oneScreen, true},
        {"title bar just on the screen", {1600 - 64, 0}, oneScreen, true},
        {"right of the only screen", {1700, 100}, oneScreen, false},
        {"on the second screen", {1700, 100}, twoScreens, true},
        {"below every screen", {100, 1000}, twoScreens, false},
        {"above, only the bottom showing", {100, -600}, oneScreen, false},
        {"left of the screen", {-1300, 100}, oneScreen, false},
        {"far away", {30000, 30000}, twoScreens, false},
        {"no screens", {100, 100}, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.reachable, CWindowSettings::IsReachable(QRect(c.position, window), c.screens))
            << c.name;
    }
}

}  // namespace
