#include <gtest/gtest.h>

#include <QFile>

#include "CRenderCommandLine.h"
#include "RenderProcess.h"

// --help is generated from the table of options; the committed copy shows any change to it in
// review. After a deliberate change, write the program's --help into tests/cli/help.txt, with the
// methods' paragraph, which the kernel table makes (MethodListTest checks it names every entry),
// left as the one line kMethodsPlaceholder.
namespace {

constexpr char kMethodsPlaceholder[] = "(the methods' paragraph, made from the kernel table)";

// `help` with its paragraph from "Methods (NAME):" to the next empty line replaced by the
// placeholder, so that a new kernel changes nothing here.
QByteArray WithoutMethods(const QByteArray& help) {
    const qsizetype begin = help.indexOf("Methods (NAME):");
    const qsizetype end = help.indexOf("\n\n", begin);
    if (begin < 0 || end < 0) {
        return help;
    }
    return help.left(begin) + kMethodsPlaceholder + help.mid(end);
}

QByteArray CommittedHelp() {
    QFile file(QStringLiteral(TEXELSCOPE_CLI_HELP_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << TEXELSCOPE_CLI_HELP_FILE;
        return {};
    }
    return file.readAll();
}

// The first line where the two differ, to show instead of two pages of text.
std::string FirstDifference(const QByteArray& expected, const QByteArray& actual) {
    const QList<QByteArray> want = expected.split('\n');
    const QList<QByteArray> got = actual.split('\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QByteArray a = i < want.size() ? want[i] : QByteArray("(no line)");
        const QByteArray b = i < got.size() ? got[i] : QByteArray("(no line)");
        if (a != b) {
            return "line " + std::to_string(i + 1) + ": expected '" + a.toStdString() + "', got '" +
                   b.toStdString() + "'";
        }
    }
    return "none";
}

TEST(HelpTextTest, UsageIsTheCommittedText) {
    const QByteArray committed = CommittedHelp();
    ASSERT_FALSE(committed.isEmpty());
    ASSERT_TRUE(committed.contains(kMethodsPlaceholder));
    const QByteArray usage = WithoutMethods(CRenderCommandLine::Usage().toUtf8());
    EXPECT_EQ(committed, usage) << FirstDifference(committed, usage);
}

TEST(HelpTextTest, TheProgramPrintsTheCommittedText) {
    const QByteArray committed = CommittedHelp();
    const RenderRun run = RenderProcess::Run({QStringLiteral("--help")});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(0, run.exitCode);
    const QByteArray printed = WithoutMethods(run.standardOutput);
    EXPECT_EQ(committed, printed) << FirstDifference(committed, printed);
}

}  // namespace
