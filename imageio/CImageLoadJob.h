#pragma once

#include <QString>
#include <memory>
#include <thread>

#include "CImageIO.h"
#include "ImageBuffer.h"

// Decodes one picture file on a worker thread, so a slow file does not stop the window from
// drawing. The owner polls IsFinished or waits, then takes the result once. Cancel makes the
// decoder stop at its next check and discards whatever it produced.
class CImageLoadJob {
public:
    struct Result {
        bool ok = false;        // as LoadImageFile: true with null pixels when memory ran out
        bool tooLarge = false;  // refused for its size, not for its content
        LoadStatus status;      // why it failed, or what is wrong with a picture that loaded
        ImageBuffer buffer;
    };

    CImageLoadJob(QString path, ImageLoadLimits limits = {});
    // A name as the system's bytes, for one a QString cannot hold.
    CImageLoadJob(NativePath path, ImageLoadLimits limits = {});
    // Cancels, then waits for the worker; a cancelled decoder stops at its next read.
    ~CImageLoadJob();

    CImageLoadJob(const CImageLoadJob&) = delete;
    CImageLoadJob& operator=(const CImageLoadJob&) = delete;

    bool IsFinished() const;
    // True when the decode finished within `milliseconds`.
    bool WaitFor(int milliseconds) const;
    void Cancel();
    // Waits for the decode to finish and hands over its result, once. After Cancel the result
    // is always a failure without pixels (Cancelled).
    Result TakeResult();

private:
    struct SharedState;

    std::shared_ptr<SharedState> m_pState;
    std::thread m_Worker;
};
