#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <random>

#include "CRenderArea.h"
#include "CTexelscopeDlg.h"
#include "GuiTestSupport.h"

namespace {

struct LiveObjects {
    int textures = 0;
    int programs = 0;
    int shaders = 0;
    int lists = 0;
    bool operator==(const LiveObjects&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveObjects& o) {
    return out << o.textures << " textures, " << o.programs << " programs, " << o.shaders
               << " shaders, " << o.lists << " lists";
}

using IsObjectFn = GLboolean (*)(GLuint);

// Counts the objects the context holds among the first few thousand names.
LiveObjects CountLiveObjects(CTexelscopeDlg& dialog) {
    dialog.GLSetup().MakeCurrent();
    auto isProgram = reinterpret_cast<IsObjectFn>(dialog.GLSetup().GetProcAddress("glIsProgram"));
    auto isShader = reinterpret_cast<IsObjectFn>(dialog.GLSetup().GetProcAddress("glIsShader"));
    LiveObjects live;
    for (GLuint name = 1; name < 4096; ++name) {
        live.textures += glIsTexture(name) ? 1 : 0;
        live.lists += glIsList(name) ? 1 : 0;
        live.programs += isProgram && isProgram(name) ? 1 : 0;
        live.shaders += isShader && isShader(name) ? 1 : 0;
    }
    return live;
}

// Small corpus files, good and bad alike; the slow ones are left to the decoder's own tests.
QStringList CorpusSample() {
    QByteArray root = qgetenv("TEXELSCOPE_CORPORA");
    if (root.isEmpty()) {
        root = TEXELSCOPE_CORPORA_DIR;
    }
    QStringList files;
    QDirIterator it(QString::fromLocal8Bit(root), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const bool listing = info.fileName().startsWith(QStringLiteral("MANIFEST")) ||
                             info.fileName().startsWith(QStringLiteral("OBSERVED"));
        if (!listing && info.size() < 64 * 1024 &&
            !info.fileName().contains(QStringLiteral("Timeout"))) {
            files << info.filePath();
        }
    }
    files.sort();
    return files;
}

TEST(SoakTest, ThousandsOfRandomActionsLeaveNothingBehind) {
    const QStringList corpus = CorpusSample();
    ASSERT_GT(corpus.size(), 100) << "corpus not found";
    QTemporaryDir dir;
    // Every notice a failed load or save brings up is answered at once.
    QTimer dismisser;
    int notices = 0;
    QObject::connect(&dismisser, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++notices;
            box->button(QMessageBox::Ok)->click();
        }
    });
    dismisser.start(5);

    CTexelscopeDlg dialog;
    ASSERT_TRUE(ShowAndWait(dialog));
    const LiveObjects atStart = CountLiveObjects(dialog);
    EXPECT_EQ(512, atStart.lists);
    EXPECT_EQ(1, atStart.textures);

    std::mt19937 random(20261221);
    const unsigned buttons[] = {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008};
    int loads = 0;
    for (int action = 0; action < 3000; ++action) {
        switch (random() % 10) {
            case 0:
            case 1:
                dialog.OnInterpolationType(buttons[random() % 8]);
                break;
            case 2:
                WheelOverRenderArea(dialog, {400, 300}, (random() % 2) ? 120 : -120);
                break;
            case 3:
                ((random() % 2) ? dialog.OnBnClickedZoomIn() : dialog.OnBnClickedZoomOut());
                break;
            case 4:
            case 5: {
                const QPoint start(1 + random() % 799, 1 + random() % 599);
                MoveOverRenderArea(dialog, start, Qt::LeftButton);
                for (int step = 0; step < 4; ++step) {
                    MoveOverRenderArea(
                        dialog, start + QPoint(int(random() % 81) - 40, int(random() % 81) - 40),
                        Qt::LeftButton);
                }
                MoveOverRenderArea(dialog, start, Qt::NoButton);
                break;
            }
            case 6:
                if (loads < 200) {
                    ++loads;
                    dialog.LoadPicture(corpus[static_cast<int>(random() % corpus.size())]);
                }
                break;
            case 7:
                if (random() % 20 == 0) {
                    dialog.SavePicture(dir.filePath(QStringLiteral("soak.bmp")));
                }
                break;
            default:
                QCoreApplication::processEvents();
                break;
        }
        if (action % 50 == 0) {
            ASSERT_TRUE(WaitForFrames(dialog)) << "no frame after action " << action;
        }
    }
    // Back to the start-up layout: one linear view, no program of its own.
    dialog.OnInterpolationType(1002);
    ASSERT_TRUE(WaitForFrames(dialog, 2));
    EXPECT_EQ(atStart, CountLiveObjects(dialog));
    EXPECT_GT(loads, 100);
    std::cout << loads << " loads, " << notices << " notices" << std::endl;
}

}  // namespace
