#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include "HeadlessGL.h"
#include "RenderProcess.h"

// texelscope-render --polar and --antiring: what they draw and what they refuse.
namespace {

// The built-in chart's start region through `arguments`, read back.
QImage Render(const QTemporaryDir& dir, const QString& name, QStringList arguments) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    arguments << QStringLiteral("--size") << QStringLiteral("96x72") << QStringLiteral("--output")
              << path;
    const RenderRun run = RenderProcess::Run(arguments);
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode) << run.standardError.toStdString();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

TEST(CliPolarTest, PolarDrawsTheSeparableEntryOverADisc) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    QTemporaryDir dir;
    const auto method = [](const char* name) {
        return QStringList{QStringLiteral("--method"), QString::fromLatin1(name)};
    };
    const QImage polarRobidoux =
        Render(dir, QStringLiteral("a"), method("robidoux") << QStringLiteral("--polar"));
    ASSERT_FALSE(polarRobidoux.isNull());
    EXPECT_EQ(polarRobidoux, Render(dir, QStringLiteral("b"), method("ewa_robidoux")));
    EXPECT_NE(polarRobidoux, Render(dir, QStringLiteral("c"), method("robidoux")));
    // Anti-ringing changes a kernel that rings; ewa_lanczos4sharpest's own 0.8 is its default.
    EXPECT_NE(Render(dir, QStringLiteral("d"), method("lanczos3")),
              Render(dir, QStringLiteral("e"),
                     method("lanczos3") << QStringLiteral("--antiring") << QStringLiteral("1")));
    EXPECT_EQ(Render(dir, QStringLiteral("f"), method("ewa_lanczos4sharpest")),
              Render(dir, QStringLiteral("g"),
                     method("ewa_lanczos4sharpest")
                         << QStringLiteral("--antiring") << QStringLiteral("0.8")));
}

TEST(CliPolarTest, BadStrengthsAndFixedMethodsAreRefused) {
    const struct {
        QStringList arguments;
        const char* reason;
    } cases[] = {
        {{QStringLiteral("--method"), QStringLiteral("lanczos3"), QStringLiteral("--antiring"),
          QStringLiteral("1.5")},
         "texelscope-render: --antiring must be a number from 0 to 1, not '1.5'"},
        {{QStringLiteral("--method"), QStringLiteral("linear"), QStringLiteral("--polar")},
         "texelscope-render: --polar applies to the kernels of the family; no method named is "
         "one"},
    };
    for (const auto& c : cases) {
        const RenderRun run = RenderProcess::Run(
            c.arguments + QStringList{QStringLiteral("--output"), QStringLiteral("unused.png")});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(run.standardError.startsWith(c.reason)) << run.standardError.toStdString();
    }
}

// An option not given leaves the entry's own: a taper keeps ewa_lanczossharp's blur.
TEST(CliPolarTest, WhatIsNotGivenStaysTheEntrysOwn) {
    const RenderRun run = RenderProcess::Run(
        {QStringLiteral("--kernel"), QStringLiteral("ewa_lanczossharp"), QStringLiteral("--taper"),
         QStringLiteral("0.1"), QStringLiteral("--samples=2")});
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardOutput.startsWith("# x k(x)\n-3.17759896 0\n"))
        << run.standardOutput.toStdString();
}

}  // namespace
