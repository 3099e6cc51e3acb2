#pragma once

#include <QString>
#include <memory>
#include <thread>

#include "CBandQueue.h"
#include "CImageIO.h"
#include "ImageBuffer.h"

// Decodes one picture file on a worker thread, so a slow file does not stop the window from
// drawing. The owner polls IsFinished or waits, then takes the result once. Cancel makes the
// decoder stop at its next check and discards whatever it produced.
//
// A job made with Bands hands JPEG and PNG files that need no conversion over band by band: the
// owner calls DeliverBands until it returns true, on the thread that uploads them, and the result
// then says `banded`. Other files come whole in the result, as without Bands.
class CImageLoadJob {
public:
    struct Result {
        bool ok = false;        // as LoadPicture: true with null pixels when memory ran out
        bool tooLarge = false;  // refused for its size, not for its content
        bool banded = false;    // the pixels went to the band receiver; the buffer has the size
        LoadStatus status;      // why it failed, or what is wrong with a picture that loaded
        ImageBuffer buffer;
    };
    struct Bands {
        // Whether the driver's largest side is given later with SetDriverMaxSide (the decode
        // may start while the context is made); `limits.maxSide` then bounds only the bands.
        bool driverLimitLater = false;
    };

    CImageLoadJob(QString path, ImageLoadLimits limits = {});
    // A name as the system's bytes, for one a QString cannot hold.
    CImageLoadJob(NativePath path, ImageLoadLimits limits = {});
    CImageLoadJob(NativePath path, ImageLoadLimits limits, Bands bands);
    // Cancels, then waits for the worker; a cancelled decoder stops at its next read.
    ~CImageLoadJob();

    CImageLoadJob(const CImageLoadJob&) = delete;
    CImageLoadJob& operator=(const CImageLoadJob&) = delete;

    bool IsFinished() const;
    // True when the decode finished within `milliseconds`.
    bool WaitFor(int milliseconds) const;
    void Cancel();
    // The driver's largest texture side, for a job that was told it comes later.
    void SetDriverMaxSide(std::int32_t maxSide);
    // Hands what has arrived to `receiver`, waiting up to `milliseconds` for it. True once the
    // decode finished and all of it was handed over (or the receiver refused it).
    bool DeliverBands(IBandReceiver& receiver, int milliseconds);
    // Waits for the decode to finish and hands over its result, once. After Cancel the result
    // is always a failure without pixels (Cancelled).
    Result TakeResult();

private:
    struct SharedState;

    void StartWorker(NativePath path, ImageLoadLimits limits, bool banded);

    std::shared_ptr<SharedState> m_pState;
    std::thread m_Worker;
};
