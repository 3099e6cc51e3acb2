/*
 * Both tests write a picture into a temporary folder, pass its path to CIdentifyDialog::ForFile
 * and check what comes back. A pattern enlarged with a known filter must give a dialog whose table
 * and plot name that filter, while a flat grey picture must give a null pointer and a reason in
 * the error string.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <memory>

#include "CIdentifyDialog.h"
#include "CIdentifyPlot.h"
#include "PatternFiles.h"

// The Identify dialog: the ranking of a resized pattern beside its samples, the best entry's
// curve drawn first and a chosen row's after it.
namespace {

TEST(IdentifyDialogGuiTest, ShowsTheRankingAndTheChosenEntrysCurve) {
    // The enlargement comes from an external program at this fixed path, so without it the test is
    // skipped, not failed.
    if (!QFile::exists(QStringLiteral("/usr/bin/convert"))) {
        GTEST_SKIP() << "ImageMagick is not on this machine";
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pattern = folder.filePath(QStringLiteral("up.png"));
    const QString resized = folder.filePath(QStringLiteral("resized.png"));
    ASSERT_EQ(QString(), PatternFiles::Save(identify::PatternKind::Up, pattern));
    // The filter used here decides the answer expected below: a 300% Lanczos enlargement has to
    // rank lanczos3 in row 0.
    ASSERT_EQ(0, QProcess::execute(QStringLiteral("/usr/bin/convert"),
                                   {pattern, QStringLiteral("-filter"), QStringLiteral("Lanczos"),
                                    QStringLiteral("-resize"), QStringLiteral("300%"), resized}));
    QString error;
    // No parent is passed, so the unique_ptr is the dialog's sole owner.
    std::unique_ptr<CIdentifyDialog> dialog(CIdentifyDialog::ForFile(resized, nullptr, error));
    ASSERT_NE(nullptr, dialog) << error.toStdString();
    dialog->show();
    QTableWidget* ranking = dialog->Ranking();
    // Fatal on purpose, since rows 0 and 3 are dereferenced below.
    ASSERT_GT(ranking->rowCount(), 10);
    EXPECT_EQ(QStringLiteral("lanczos3"), ranking->item(0, 0)->text());
    ASSERT_TRUE(dialog->Plot()->Kernel());
    EXPECT_EQ("lanczos3", dialog->Plot()->Kernel()->Name());
    EXPECT_TRUE(dialog->Findings()->text().contains(QStringLiteral("light: gamma")));
    // The plot must follow the row within this call, as no events are processed before the check.
    ranking->setCurrentCell(3, 0);
    EXPECT_EQ(ranking->item(3, 0)->text().toStdString(), dialog->Plot()->Kernel()->Name());
    // The samples reach lanczos3's radius: the plot spans it.
    EXPECT_GE(dialog->Plot()->Reach(), 3.0);
}

TEST(IdentifyDialogGuiTest, AFileThatIsNoPatternGivesTheReason) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("grey.png"));
    QImage grey(200, 200, QImage::Format_Grayscale8);
    grey.fill(128);
    ASSERT_TRUE(grey.save(path));
    QString error;
    EXPECT_EQ(nullptr, CIdentifyDialog::ForFile(path, nullptr, error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a resized test pattern")))
        << error.toStdString();
}

}  // namespace
