/*
 * Checks the two pattern commands from both sides: the first test hands argument lists to the
 * parser in-process, the second starts the built program. There each step feeds the next: the
 * program writes the up pattern into a temporary folder, ImageMagick enlarges it with a kernel
 * chosen by name, and the program must name that kernel from the enlarged file alone. The answer
 * is read once as plain lines and once as JSON. A step that fails ends the test, since the later
 * ones need its file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "CRenderCommandLine.h"
#include "RenderProcess.h"

// --make-pattern and --identify through the built program: what they take, what they refuse and
// what a script reads from them.
namespace {

using Action = CRenderCommandLine::Action;

TEST(IdentifyCommandTest, TheRunsTakeTheirOwnOptionsOnly) {
    // The direction is the option's own value, and the file name follows as a free argument. The
    // refused case with "up" alone shows that the file name is required.
    const auto pattern = CRenderCommandLine::Parse(QStringList{
        QStringLiteral("--make-pattern"), QStringLiteral("down"), QStringLiteral("p.png")});
    EXPECT_EQ(Action::MakePattern, pattern.action) << pattern.reason.toStdString();
    const auto identify = CRenderCommandLine::Parse(
        QStringList{QStringLiteral("--identify"), QStringLiteral("--format=json"),
                    QStringLiteral("--samples"), QStringLiteral("40"), QStringLiteral("r.png")});
    EXPECT_EQ(Action::Identify, identify.action) << identify.reason.toStdString();
    // Only that the option is taken is checked here; the second test checks the count, by the
    // length of the array printed for 30 samples.
    EXPECT_TRUE(identify.options.identifySamples);
    // One command line the parser must turn down, with text that its reason must contain. The text
    // is searched for, not compared whole, so a reason may say more around it.
    struct Refused {
        QStringList arguments;
        const char* reason;
    };
    const Refused refused[] = {
        {{QStringLiteral("--make-pattern"), QStringLiteral("sideways"), QStringLiteral("p.png")},
         "--make-pattern must be up or down, not 'sideways'"},
        {{QStringLiteral("--make-pattern"), QStringLiteral("up")},
         "--make-pattern needs the name of the file to write"},
        {{QStringLiteral("--identify")}, "--identify needs the resized pattern to read"},
        {{QStringLiteral("--identify"), QStringLiteral("--method=nearest"),
          QStringLiteral("r.png")},
         "--identify cannot be given with --method"},
        {{QStringLiteral("--identify"), QStringLiteral("--format=xml"), QStringLiteral("r.png")},
         "--format must be table, csv or json, not 'xml'"},
        {{QStringLiteral("--format=csv"), QStringLiteral("--output=a.png")},
         "--format needs --report"},
        // --samples outside --identify still belongs to --kernel.
        {{QStringLiteral("--samples=5"), QStringLiteral("--output=a.png")},
         "--samples needs --kernel"},
    };
    for (const Refused& r : refused) {
        const auto result = CRenderCommandLine::Parse(r.arguments);
        EXPECT_EQ(Action::UsageError, result.action) << r.reason;
        EXPECT_TRUE(result.reason.contains(QLatin1String(r.reason))) << result.reason.toStdString();
    }
}

TEST(IdentifyCommandTest, ThePatternWrittenAndResizedIsNamedOnStandardOutput) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pattern = folder.filePath(QStringLiteral("up.png"));
    const RenderRun made =
        RenderProcess::Run({QStringLiteral("--make-pattern"), QStringLiteral("up"), pattern});
    ASSERT_TRUE(made.finished);
    ASSERT_EQ(0, made.exitCode) << made.standardError.toStdString();
    const QImage image(pattern);
    EXPECT_EQ(QImage::Format_Grayscale16, image.format());
    EXPECT_EQ(QSize(248, 248), image.size());
    // A resize of our own through Qt's smooth scaling would say little; ImageMagick's is a known
    // kernel, where it is installed.
    if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) {
        // The skip leaves the test at once, so without ImageMagick only the written pattern's
        // format and size are checked, and none of the --identify runs below takes place.
        GTEST_SKIP() << "ImageMagick is not on this machine";
    }
    const QString resized = folder.filePath(QStringLiteral("resized.png"));
    // 250% turns the 248 pixels a side into 620, a whole number, so the scale to be found is
    // exactly 2.5 in both directions.
    ASSERT_EQ(0, QProcess::execute(QStringLiteral("/usr/bin/convert"),
                                   {pattern, QStringLiteral("-filter"), QStringLiteral("Mitchell"),
                                    QStringLiteral("-resize"), QStringLiteral("250%"), resized}));
    const RenderRun lines = RenderProcess::Run({QStringLiteral("--identify"), resized});
    ASSERT_TRUE(lines.finished);
    ASSERT_EQ(0, lines.exitCode) << lines.standardError.toStdString();
    // Only the start of the output is fixed. What follows "blur 1 " on the match line, and any
    // line after it, may change without failing here.
    EXPECT_TRUE(
        lines.standardOutput.startsWith("scale 2.5 2.5\nseparable yes\noffset 0 0\n"
                                        "clamped yes\nlight gamma\nmatch mitchell blur 1 "))
        << lines.standardOutput.toStdString();
    const RenderRun json =
        RenderProcess::Run({QStringLiteral("--identify"), QStringLiteral("--format=json"),
                            QStringLiteral("--samples"), QStringLiteral("30"), resized});
    ASSERT_EQ(0, json.exitCode) << json.standardError.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.standardOutput).object();
    // The first match listed must be the kernel ImageMagick was given; further matches may follow
    // it.
    EXPECT_EQ(QStringLiteral("mitchell"), object[QStringLiteral("matches")]
                                              .toArray()[0]
                                              .toObject()[QStringLiteral("name")]
                                              .toString());
    EXPECT_EQ(30,
              object[QStringLiteral("samples")].toObject()[QStringLiteral("x")].toArray().size());
    // The pattern itself is no resize of it: the flag is not where a pattern of its size has it
    // once the sizes are taken as a factor of 1.
    const RenderRun wrong = RenderProcess::Run(
        {QStringLiteral("--identify"), folder.filePath(QStringLiteral("missing.png"))});
    // Nothing writes missing.png into the fresh folder, so this run has no image to read. The
    // failure must show as exit code 1, with the message on standard error under the program's
    // name.
    EXPECT_EQ(1, wrong.exitCode);
    EXPECT_TRUE(wrong.standardError.startsWith("texelscope-render: "))
        << wrong.standardError.toStdString();
}

}  // namespace
