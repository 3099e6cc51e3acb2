/*
 * Runs an image decode to its end from the calling thread, alternating short waits on the job with
 * turns of the event loop so that the window keeps painting. The first overload builds the job and
 * passes it to the second, which has a quiet phase and then a phase with a dialog. It ends with
 * the job's result, or with the cancelled flag set and a default result.
 */
#include "CProgressiveDecode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <optional>

CProgressiveDecode::Outcome CProgressiveDecode::Run(QWidget* parent, const NativePath& path,
                                                    const ImageLoadLimits& limits,
                                                    IBandReceiver* bands) {
    // Bands mode is chosen by the same null test that later picks DeliverBands, so job and
    // receiver agree.
    std::optional<CImageLoadJob> job;
    if (bands != nullptr) {
        job.emplace(path, limits, CImageLoadJob::Bands{});
    } else {
        job.emplace(path, limits);
    }
    return Run(parent, path, *job, bands);
}

CProgressiveDecode::Outcome CProgressiveDecode::Run(QWidget* parent, const NativePath& path,
                                                    CImageLoadJob& job, IBandReceiver* bands) {
    Outcome outcome;
    // Waits up to `milliseconds` for the decode, taking the bands that come; true once it is over.
    const auto waitFor = [&](int milliseconds) {
        return bands != nullptr ? job.DeliverBands(*bands, milliseconds)
                                : job.WaitFor(milliseconds);
    };
    QElapsedTimer waited;
    waited.start();
    bool done = false;
    // The job is asked before the clock, so a decode that ends just as the 500 ms run out still
    // skips the dialog. Excluded input stays queued for a later turn.
    while (!(done = waitFor(10)) && waited.elapsed() < kQuietMilliseconds) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    if (!done) {
        QProgressDialog progress(QStringLiteral("Loading ") + path.Display(),
                                 QStringLiteral("Cancel"), 0, 0, parent);
        progress.setObjectName(QStringLiteral("loadProgress"));
        progress.setWindowTitle(QStringLiteral("Texelscope"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        while (!done) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            // Tested before the next wait, so a click on Cancel wins over a decode that ends in
            // the same pass.
            if (progress.wasCanceled()) {
                // The job stops its decoder at the next read and discards what it made.
                job.Cancel();
                outcome.cancelled = true;
                return outcome;
            }
            done = waitFor(10);
        }
    }
    outcome.result = job.TakeResult();
    return outcome;
}
