/*
 * Hands argument lists straight to the parser and checks the result it returns, without starting
 * the program or opening a picture. The first test takes accepted lines and reads the options they
 * set; the second walks a table of refused lines and compares each reason word for word. Both look
 * at the action first, so a line that went the wrong way is reported as such, and the accepted
 * lines print the parser's reason with it.
 */
#include <gtest/gtest.h>

#include "CRenderCommandLine.h"

// The command line of --resize, --phase, --reference, --rank and --top: what each sets, which
// runs they make, and the usage errors of what does not go with them.
namespace {

using Action = CRenderCommandLine::Action;

// Lets a braced list of strings stand for the command line. The list starts at the first real
// argument; the program's name is not part of it.
CRenderCommandLine::Result Parse(const QStringList& arguments) {
    return CRenderCommandLine::Parse(arguments);
}

TEST(ResizeCommandLineTest, ResizeAndReferenceAreRunsOfTheirOwn) {
    // Values are given both ways on purpose, joined with '=' and as the next argument. The sides
    // differ, 300 and 20, so a swap of width and height would show.
    const auto resize = Parse({QStringLiteral("in.png"), QStringLiteral("--resize=300x20"),
                               QStringLiteral("--method"), QStringLiteral("lanczos3"),
                               QStringLiteral("--blur=1.5"), QStringLiteral("--phase=corner"),
                               QStringLiteral("--linear-light"), QStringLiteral("--output=o.png")});
    ASSERT_EQ(Action::Resize, resize.action) << resize.reason.toStdString();
    EXPECT_EQ(300, resize.options.resizeWidth);
    EXPECT_EQ(20, resize.options.resizeHeight);
    EXPECT_EQ(kernels::ResizePhase::Corner, resize.options.phase);
    EXPECT_TRUE(resize.options.colour.linearLight);
    // The key joins the method and its blur in one text, so this comparison checks --method and
    // --blur together.
    EXPECT_EQ("lanczos3 blur 1.5", resize.options.method.Key());

    const auto reference =
        Parse({QStringLiteral("in.png"), QStringLiteral("--reference"),
               QStringLiteral("theirs.png"), QStringLiteral("--method=mitchell")});
    ASSERT_EQ(Action::Reference, reference.action) << reference.reason.toStdString();
    EXPECT_EQ(QStringLiteral("theirs.png"), reference.options.reference);
    // No --phase was given on this line, so this pins the default.
    EXPECT_EQ(kernels::ResizePhase::Centre, reference.options.phase);
    EXPECT_FALSE(reference.options.rank);

    const auto rank = Parse({QStringLiteral("in.png"), QStringLiteral("--reference=theirs.png"),
                             QStringLiteral("--rank"), QStringLiteral("--top=4")});
    // There is no --method here, as the table below refuses it together with --rank.
    ASSERT_EQ(Action::Reference, rank.action) << rank.reason.toStdString();
    EXPECT_TRUE(rank.options.rank);
    EXPECT_EQ(4, rank.options.top);
}

TEST(ResizeCommandLineTest, WhatDoesNotGoWithThemIsAUsageError) {
    // In '0x10' the width is 0 and the height 10, so the first side is out of range. In
    // '65536x65536' both sides are allowed, but their product is 2^32 pixels, past the limit of
    // 2^30.
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{"in.png", "--resize=0x10", "--output=o.png"},
         "--resize must be WxH with sides from 1 to 65536 and at most 2^30 pixels, not '0x10'"},
        {{"in.png", "--resize=65536x65536", "--output=o.png"},
         "--resize must be WxH with sides from 1 to 65536 and at most 2^30 pixels, not "
         "'65536x65536'"},
        {{"in.png", "--resize=10x10"}, "--resize needs --output"},
        {{"--resize=10x10", "--output=o.png"}, "--resize needs a PICTURE"},
        {{"in.png", "--resize=10x10", "--output=o.png", "--method=all"},
         "--resize takes one method, not --method all"},
        {{"in.png", "--resize=10x10", "--output=o.png", "--fit"},
         "--resize cannot be given with --fit"},
        {{"in.png", "--resize=10x10", "--output=o.png", "--phase=middle"},
         "--phase must be centre or corner, not 'middle'"},
        {{"in.png", "--phase=corner", "--output=o.png"}, "--phase needs --resize or --reference"},
        {{"in.png", "--rank"}, "--rank needs --resize or --reference"},
        {{"in.png", "--reference=r.png", "--resize=10x10"},
         "--reference cannot be given with --resize"},
        {{"in.png", "--reference=r.png", "--output=o.png"},
         "--reference cannot be given with --output"},
        {{"--reference=r.png"}, "--reference needs a PICTURE"},
        {{"in.png", "--reference=r.png", "--top=3"}, "--top needs --rank"},
        {{"in.png", "--reference=r.png", "--rank", "--top=0"},
         "--top needs a whole number from 1 up, not '0'"},
        {{"in.png", "--reference=r.png", "--rank", "--method=linear"},
         "--rank and --method cannot be given together"},
        {{"in.png", "--reference=r.png", "--rank", "--linear-light"},
         "--rank and --linear-light cannot be given together"},
        {{"in.png", "--reference=r.png", "--rank", "--phase=corner"},
         "--rank and --phase cannot be given together"},
        {{"in.png", "--score=3", "--phase=corner"}, "--score cannot be given with --phase"},
    };
    // The checks in the loop do not stop it, so one wrong row leaves the rest tested, and the
    // trace names the line that failed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const auto result = Parse(c.arguments);
        EXPECT_EQ(Action::UsageError, result.action);
        EXPECT_EQ(c.reason, result.reason.toStdString());
    }
}

}  // namespace
