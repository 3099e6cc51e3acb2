/*
 * Checks that a load job decodes a picture on its own and hands the outcome over through
 * TakeResult: the pixels once, or a result whose ok is false when the file is missing or the job
 * was cancelled. The fixture writes a small and a large bitmap to a temporary folder before each
 * test, and a job starts just by being constructed with a path. Waiting first is optional, since
 * several tests call TakeResult straight away and expect the final outcome.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstring>

#include "CImageIO.h"
#include "CImageLoadJob.h"
#include "ImageTestSupport.h"

namespace {

using namespace ImageTestSupport;

class ImageLoadJob : public ::testing::Test {
protected:
    void SetUp() override {
        m_Path = m_Folder.filePath("picture.bmp");
        m_Picture = MakePattern(37, 21, 11);
        // A fatal failure here makes the framework skip the test body, so no test runs without its
        // picture.
        ASSERT_TRUE(CImageIO().SaveBmpFile(m_Path, 37, 21, m_Picture.pixels.get()));
        // Big enough that decoding takes a while, for the cancel and destruction cases.
        m_LargePath = m_Folder.filePath("large.bmp");
        const ImageBuffer large = MakePattern(4000, 3000, 12);
        ASSERT_TRUE(CImageIO().SaveBmpFile(m_LargePath, 4000, 3000, large.pixels.get()));
    }

    QTemporaryDir m_Folder;
    QString m_Path;
    QString m_LargePath;
    ImageBuffer m_Picture;
};

TEST_F(ImageLoadJob, DeliversWhatTheDirectCallDelivers) {
    CImageLoadJob job(m_Path);
    ASSERT_TRUE(job.WaitFor(60000));
    EXPECT_TRUE(job.IsFinished());
    CImageLoadJob::Result result = job.TakeResult();
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.buffer.width, 37);
    ASSERT_EQ(result.buffer.height, 21);
    for (int row = 0; row < 21; ++row)
        EXPECT_EQ(std::memcmp(result.buffer.pixels.get() + row * RowSize(37),
                              m_Picture.pixels.get() + row * RowSize(37), 37 * 3),
                  0);
    // The result is handed over once.
    EXPECT_FALSE(job.TakeResult().ok);
}

TEST_F(ImageLoadJob, FailureIsReportedAsFailure) {
    CImageLoadJob job(m_Folder.filePath("missing.png"));
    const CImageLoadJob::Result result = job.TakeResult();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.buffer.pixels, nullptr);
    EXPECT_TRUE(job.IsFinished());
}

TEST_F(ImageLoadJob, CancelDiscardsTheResult) {
    CImageLoadJob job(m_LargePath);
    job.Cancel();
    const CImageLoadJob::Result result = job.TakeResult();
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.buffer.pixels, nullptr);
}

TEST_F(ImageLoadJob, CancelAfterFinishingStillDiscards) {
    CImageLoadJob job(m_Path);
    ASSERT_TRUE(job.WaitFor(60000));
    // The picture is already decoded at this point, so Cancel has to drop a finished result and
    // not merely stop the work.
    job.Cancel();
    EXPECT_FALSE(job.TakeResult().ok);
}

TEST_F(ImageLoadJob, DestroyedWhileDecodingIsSafe) {
    // Destroyed at different points of the decode; under AddressSanitizer this shows neither a
    // use after free nor a leak.
    for (const int delay : {0, 1, 5, 20, 50}) {
        // The job dies at the end of each pass, whether or not WaitFor saw it finish.
        CImageLoadJob job(m_LargePath);
        job.WaitFor(delay);
    }
    CImageLoadJob after(m_Path);
    EXPECT_TRUE(after.TakeResult().ok);
}

}  // namespace
