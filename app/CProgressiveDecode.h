#pragma once

#include <QString>

#include "CImageIO.h"
#include "CImageLoadJob.h"

class QWidget;

// Decodes a picture file on a worker thread while the window goes on drawing. User input waits
// for the first half second; a slower decode then gets a modal progress dialog with a Cancel
// button.
class CProgressiveDecode {
public:
    struct Outcome {
        bool cancelled = false;
        CImageLoadJob::Result result;
    };

    static constexpr int kQuietMilliseconds = 500;

    // `path` as the bytes that name the file, so that a name which is not valid UTF-8 opens too.
    // With `bands`, JPEG and PNG files that need no conversion go to it band by band as they
    // decode (the result then says `banded`), on this thread, between the events.
    static Outcome Run(QWidget* parent, const NativePath& path, const ImageLoadLimits& limits,
                       IBandReceiver* bands = nullptr);
    // The same for a job started earlier (made with Bands where `bands` is given).
    static Outcome Run(QWidget* parent, const NativePath& path, CImageLoadJob& job,
                       IBandReceiver* bands = nullptr);
};
