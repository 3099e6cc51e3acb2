#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "RenderProcess.h"

namespace {

// A driver with sRGB textures that cannot skip decoding: linear light is refused with the
// reason, exit status 1, and nothing is written.
TEST(CliColourTest, LinearLightWithoutSrgbDecodeControlIsRefusedWithTheReason) {
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("view.bmp"));
    RawRunSetting setting;
    setting.set.append("MESA_EXTENSION_OVERRIDE=-GL_EXT_texture_sRGB_decode");
    const RenderRun run = RenderProcess::RunRaw(
        {"--linear-light", "--size=160x120", "--output", output.toLocal8Bit()}, setting);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.standardError.contains("GL_EXT_texture_sRGB_decode"))
        << run.standardError.toStdString();
    EXPECT_FALSE(QFile::exists(output));
    // The same driver draws the view in gamma.
    const RenderRun gamma =
        RenderProcess::RunRaw({"--size=160x120", "--output", output.toLocal8Bit()}, setting);
    EXPECT_EQ(0, gamma.exitCode) << gamma.standardError.toStdString();
}

}  // namespace
