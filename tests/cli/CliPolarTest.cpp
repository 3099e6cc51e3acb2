/*
 * Runs the renderer as a child process and checks its polar kernels and anti-ringing from outside,
 * through pictures, exit codes, error text and JSON. Picture tests go through one helper that
 * renders to a temporary folder and reads the file back, so two ways of asking for a method can be
 * compared pixel by pixel. The remaining tests read standard output or standard error directly.
 * Those that draw or probe first require a headless GL context.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "HeadlessGL.h"
#include "RenderProcess.h"

// texelscope-render --polar and --antiring: what they draw and what they refuse.
namespace {

// The built-in chart's start region through `arguments`, read back.
QImage Render(const QTemporaryDir& dir, const QString& name, QStringList arguments) {
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // The list was taken by value, so these options reach only this run and never the caller's
    // copy.
    arguments << QStringLiteral("--size") << QStringLiteral("96x72") << QStringLiteral("--output")
              << path;
    const RenderRun run = RenderProcess::Run(arguments);
    // A function that returns a value cannot use the ASSERT macros, so a failed run is recorded
    // and execution goes on; an unreadable file then comes back as a null image.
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
    // Two null images compare equal, so without this check the comparison below could pass with
    // nothing drawn.
    ASSERT_FALSE(polarRobidoux.isNull());
    EXPECT_EQ(polarRobidoux, Render(dir, QStringLiteral("b"), method("ewa_robidoux")));
    // The equality above would also hold if both spellings drew the plain separable kernel; this
    // rules that out.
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
        // Usage errors end with 2, unlike the pictures refused while loading, which end with 1.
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
    // The first row is the left end of the sampled range, which depends on the blur, so a taper
    // that reset the blur would move it.
    EXPECT_TRUE(run.standardOutput.startsWith("# x k(x)\n-3.17759896 0\n"))
        << run.standardOutput.toStdString();
}

// The probe of a polar pixel lists every texel of the disc's square with its distance from the
// point; those outside the disc weigh nothing. Anti-ringing shows its range and the value before
// and after.
TEST(CliPolarTest, TheProbeGivesEachTapsDistanceAndTheAntiringing) {
    ASSERT_NE(nullptr, HeadlessGL::Setup()) << HeadlessGL::Failure();
    const RenderRun run =
        RenderProcess::Run({QStringLiteral("--method"), QStringLiteral("ewa_lanczos4sharpest"),
                            QStringLiteral("--size"), QStringLiteral("64x48"),
                            QStringLiteral("--probe"), QStringLiteral("30,20")});
    ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
    // Output that is not JSON gives an empty object here rather than a crash, and the tap count
    // below then fails.
    const QJsonObject probe = QJsonDocument::fromJson(run.standardOutput).array().at(0).toObject();
    const QJsonArray position = probe.value(QStringLiteral("position")).toArray();
    const QJsonArray taps = probe.value(QStringLiteral("taps")).toArray();
    // b x R = 3.75: a square of 8 x 8.
    ASSERT_EQ(64, taps.size()) << run.standardOutput.toStdString();
    // The product is about 3.7513, which rounds up to 4 texels on each side of the point, hence 8
    // x 8 taps.
    const double radius = 4.2410628637960699 * 0.88451209326050048;
    double total = 0.0;
    int outside = 0;
    for (const QJsonValue& value : taps) {
        const QJsonObject tap = value.toObject();
        const QJsonArray texel = tap.value(QStringLiteral("texel")).toArray();
        // A missing distance reads as -1, which no real distance can match, so the comparison
        // below fails.
        const double distance = tap.value(QStringLiteral("distance")).toDouble(-1.0);
        // Texels are given by index and their centres lie half a texel further: texel 10 seen from
        // position 12.25 is 10.5 - 12.25 = -1.75 away on that axis.
        EXPECT_NEAR(std::hypot(texel.at(0).toDouble() + 0.5 - position.at(0).toDouble(),
                               texel.at(1).toDouble() + 0.5 - position.at(1).toDouble()),
                    distance, 1e-3);
        const double weight = tap.value(QStringLiteral("weight")).toDouble();
        if (distance >= radius) {
            EXPECT_EQ(0.0, weight);
            ++outside;
        }
        total += weight;
    }
    // The disc covers about 44 of the square's 64 texels, leaving some 20 outside; the loose bound
    // proves that the zero-weight branch really ran.
    EXPECT_GT(outside, 8);
    EXPECT_NEAR(1.0, total, 1e-5);
    const QJsonObject antiring = probe.value(QStringLiteral("antiring")).toObject();
    // No strength was passed, so this is the method's own default.
    EXPECT_EQ(0.8, antiring.value(QStringLiteral("strength")).toDouble());
    for (int c = 0; c < 3; ++c) {
        const double lo = antiring.value(QStringLiteral("lo")).toArray().at(c).toDouble();
        const double hi = antiring.value(QStringLiteral("hi")).toArray().at(c).toDouble();
        const double before = antiring.value(QStringLiteral("before")).toArray().at(c).toDouble();
        const double after = antiring.value(QStringLiteral("after")).toArray().at(c).toDouble();
        EXPECT_LE(lo, hi);
        // The strength moves the value that share of the way to the nearest end of the range: 1.1
        // in a range of 0.2 to 1.0 becomes 1.1 + 0.8 x (1.0 - 1.1) = 1.02, while a value already
        // inside stays as it was.
        EXPECT_NEAR(before + 0.8 * (std::clamp(before, lo, hi) - before), after, 1e-3);
        EXPECT_EQ(after, probe.value(QStringLiteral("value")).toArray().at(c).toDouble());
    }
    // This key reports how far prefiltering widened the kernel, and this run does not ask for
    // prefiltering.
    EXPECT_FALSE(probe.contains(QStringLiteral("widened")));
}

}  // namespace
