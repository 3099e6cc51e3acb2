#include "CProgressiveDecode.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

CProgressiveDecode::Outcome CProgressiveDecode::Run(QWidget* parent, const NativePath& path,
                                                    const ImageLoadLimits& limits) {
    Outcome outcome;
    CImageLoadJob job(path, limits);
    QElapsedTimer waited;
    waited.start();
    while (!job.WaitFor(10) && waited.elapsed() < kQuietMilliseconds) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    if (!job.IsFinished()) {
        QProgressDialog progress(QStringLiteral("Loading ") + path.Display(),
                                 QStringLiteral("Cancel"), 0, 0, parent);
        progress.setObjectName(QStringLiteral("loadProgress"));
        progress.setWindowTitle(QStringLiteral("Texelscope"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        while (!job.IsFinished()) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (progress.wasCanceled()) {
                // The job stops its decoder at the next read and discards what it made.
                job.Cancel();
                outcome.cancelled = true;
                return outcome;
            }
            job.WaitFor(10);
        }
    }
    outcome.result = job.TakeResult();
    return outcome;
}
