#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>
#include <memory>

#include "CScoresDialog.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"
#include "InterpolationType.h"
#include "RoundTrip.h"

namespace {

using RoundTrip::Picture;

// Repeatable noise: the fixed seed gives the same bytes on each call. The state wraps at 32 bits,
// and the top byte is taken because the low bits of such a generator repeat after short periods.
// The first state is 99 * 1664525 + 1013904223 = 1178692198, whose top byte is 70.
Picture Noise(int width, int height) {
    Picture picture(width, height);
    std::uint32_t state = 99;
    for (std::uint8_t& byte : picture.bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return picture;
}

// The table's texts, row by row.
std::vector<QStringList> TableTexts(const QTableWidget& table) {
    std::vector<QStringList> rows;
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < table.columnCount(); ++column) {
            const QTableWidgetItem* item = table.item(row, column);
            // A cell without an item reads as an empty text, so each row keeps one entry per
            // column and an unfilled table can be compared as plain strings.
            texts << (item != nullptr ? item->text() : QString());
        }
        rows.push_back(texts);
    }
    return rows;
}

// Every cell holds the reference round trip's figure for its method and factor; exactly the
// largest of each column is bold and marked.
TEST(ScoresDialogGuiTest, FillsTheTableWithEveryMethodsScoreAndMarksTheBestOfEachColumn) {
    const Picture picture = Noise(90, 70);
    CScoresDialog dialog(picture);
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return !dialog.IsRunning(); }, 30000));
    EXPECT_FALSE(dialog.WasCancelled());
    EXPECT_EQ(dialog.Progress()->maximum(), dialog.Progress()->value());
    EXPECT_EQ(QStringLiteral("Close"), dialog.CancelButton()->text());
    const QTableWidget& table = *dialog.Table();
    ASSERT_EQ(static_cast<int>(MethodPresets().size()), table.rowCount());
    ASSERT_EQ(3, table.columnCount());
    const QString marker = QString::fromUtf8(CScoresDialog::kBestMarker);
    for (int column = 0; column < 3; ++column) {
        const int factor = CScoresDialog::kFactors[static_cast<std::size_t>(column)];
        EXPECT_EQ(QStringLiteral("k = %1").arg(factor), table.horizontalHeaderItem(column)->text());
        std::vector<double> figures;
        for (int method = 0; method < table.rowCount(); ++method) {
            QString text = table.item(method, column)->text();
            text.remove(marker);
            bool ok = false;
            figures.push_back(text.toDouble(&ok));
            ASSERT_TRUE(ok) << text.toStdString();
            // The seven fixed methods have a reference round trip of their own; the family's
            // rows are checked against the command line's below.
            if (method < InterpolationType::kCount) {
                EXPECT_NEAR(RoundTrip::ReferencePsnr(picture, factor, method), figures.back(), 0.05)
                    << InterpolationType::Info(method).commandName << " at k = " << factor;
            }
        }
        const double best = *std::max_element(figures.begin(), figures.end());
        for (int method = 0; method < table.rowCount(); ++method) {
            const QTableWidgetItem* item = table.item(method, column);
            const bool isBest = figures[static_cast<std::size_t>(method)] == best;
            EXPECT_EQ(isBest, item->text().endsWith(marker)) << item->text().toStdString();
            EXPECT_EQ(isBest, item->font().bold()) << item->text().toStdString();
        }
    }
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// A large picture takes long enough to cancel midway: Cancel stops the work at the next band and
// the table stays empty; closing a dialog that is still working does not wait for the work.
TEST(ScoresDialogGuiTest, CancelAndClosingStopTheWorkMidway) {
    const Picture large = Noise(3000, 2000);
    {
        CScoresDialog dialog(large);
        dialog.show();
        // Progress of at least 1 proves that the work has begun, so the click lands in the middle
        // of it.
        ASSERT_TRUE(WaitUntil([&] { return dialog.Progress()->value() >= 1; }, 30000));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !dialog.IsRunning(); }, 10000));
        EXPECT_TRUE(dialog.WasCancelled());
        // Stopping short of the maximum tells a real cancel from work that simply ran to its end.
        EXPECT_LT(dialog.Progress()->value(), dialog.Progress()->maximum());
        EXPECT_EQ(QStringLiteral("Cancelled."), dialog.Status()->text());
        for (const QStringList& row : TableTexts(*dialog.Table())) {
            EXPECT_EQ(QStringList({QString(), QString(), QString()}), row);
        }
        EXPECT_TRUE(dialog.CancelButton()->isEnabled());
        EXPECT_EQ(QStringLiteral("Close"), dialog.CancelButton()->text());
    }
    // Held by pointer so that the destructor runs inside the timed stretch: the limit covers both
    // the close and the destruction.
    auto dialog = std::make_unique<CScoresDialog>(large);
    dialog->show();
    ASSERT_TRUE(WaitUntil([&] { return dialog->Progress()->value() >= 1; }, 30000));
    QElapsedTimer closing;
    closing.start();
    dialog->close();
    dialog.reset();
    EXPECT_LT(closing.elapsed(), 5000);
}

// S and the window menu's "Scores..." open the scores of the picture on screen, read back from
// the window's texture; the k = 2 column is what texelscope-render --score 2 prints for it.
TEST(ScoresDialogGuiTest, SAndTheWindowMenuOpenTheScoresOfThePictureOnScreen) {
    CTexelscopeDlg window;
    ASSERT_TRUE(ShowAndWait(window));
    std::vector<QStringList> texts;
    const auto readAndClose = [&texts](QWidget* modal, ModalWatch&) {
        auto* scores = qobject_cast<CScoresDialog*>(modal);
        if (scores != nullptr) {
            WaitUntil([scores] { return !scores->IsRunning(); }, 60000);
            texts = TableTexts(*scores->Table());
        }
        modal->close();
    };
    auto fromKey = WatchNextModal(readAndClose);
    QTest::keyClick(&window, Qt::Key_S);
    ASSERT_TRUE(WaitUntil([&] { return fromKey->seen && !texts.empty(); }, 60000));
    EXPECT_EQ(QStringLiteral("CScoresDialog"), fromKey->className);
    ASSERT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }));

    QProcess renderer;
    renderer.start(QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE),
                   {QStringLiteral("--score"), QStringLiteral("2")});
    ASSERT_TRUE(renderer.waitForFinished(60000));
    const QList<QByteArray> lines = renderer.readAllStandardOutput().trimmed().split('\n');
    // The same methods in the same order as the command line's, every one.
    ASSERT_EQ(MethodPresets().size(), static_cast<std::size_t>(lines.size()));
    ASSERT_EQ(MethodPresets().size(), texts.size());
    const QString marker = QString::fromUtf8(CScoresDialog::kBestMarker);
    for (std::size_t method = 0; method < texts.size(); ++method) {
        QString cell = texts[method][0];
        cell.remove(marker);
        EXPECT_EQ(QString::fromLatin1(lines[static_cast<qsizetype>(method)]),
                  QStringLiteral("%1 psnr %2")
                      .arg(QString::fromStdString(MethodPresets()[method].Name()), cell));
    }

    std::vector<QStringList> fromKeyTexts = texts;
    texts.clear();
    auto fromMenu = WatchNextModal(readAndClose);
    ChooseFromWindowMenu(window, QStringLiteral("Scores..."));
    ASSERT_TRUE(WaitUntil([&] { return fromMenu->seen && !texts.empty(); }, 60000));
    EXPECT_EQ(fromKeyTexts, texts);
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
