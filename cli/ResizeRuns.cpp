/*
 * Runs the resizing commands from decode to output, on the CPU alone. Resize tries to filter the
 * picture while its bands arrive and falls back to decoding it whole, packing it and resizing it;
 * Reference always decodes whole, then either ranks the methods or compares one with the
 * reference. Helpers that load a picture print their own failure or hand back a message, and the
 * two public functions turn that into the exit status. A decode that outlasts the time limit ends
 * the process on the spot instead of returning.
 */
#include "ResizeRuns.h"

#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CHeadlessScene.h"
#include "CImageLoadJob.h"
#include "CReferenceRank.h"
#include "CResizeBands.h"
#include "CSeparableResampler.h"
#include "PictureMessage.h"
#include "PictureResize.h"
#include "ReferenceCompare.h"

namespace ResizeRuns {

namespace {

constexpr int kExitFailure = 1;

// Flushes at once, so that messages and results appear in the order they were printed and none is
// lost when the process leaves through _Exit.
void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

// Returns the failure status so that a caller can print and leave in one statement.
int Fail(const QString& message) {
    Print(stderr, QStringLiteral("texelscope-render: ") + message + QLatin1Char('\n'));
    return kExitFailure;
}

// Decodes `path` whole with the limits and messages of a picture, for at most the --timeout; a
// decoder that does not stop when asked is left behind, as the view's decode leaves it.
bool Load(const NativePath& path, const QString& name, const RenderOptions& options,
          ImageBuffer& picture, QString& message) {
    CImageLoadJob job(path, CHeadlessScene::ProvisionalLimits(options.maxPixels));
    // Milliseconds, rounded up so that a tiny limit does not become 0: 0.0001 s gives 1. The cap
    // of 2.0e9 keeps the cast within an int, whose largest value is 2147483647.
    const double limit = std::min(std::ceil(options.timeoutSeconds * 1000.0), 2.0e9);
    if (!job.WaitFor(static_cast<int>(limit))) {
        Print(stderr, QStringLiteral("texelscope-render: decoding %1 took longer than %2 s\n")
                          .arg(name, QString::number(options.timeoutSeconds)));
        std::fflush(stdout);
        // Leaves without running destructors, the job's among them, because its decoder may still
        // be at work. _Exit does not flush the streams either, hence the flush before it.
        std::_Exit(kExitFailure);
    }
    CImageLoadJob::Result result = job.TakeResult();
    message = PictureMessage::Text(result.status, name);
    if (!result.status.Loaded() || !result.buffer.pixels) {
        // A status that reports success but comes without pixels has no message of its own; it is
        // told as a lack of memory, so that a failure is never silent.
        if (message.isEmpty()) {
            LoadStatus noMemory;
            noMemory.failure = LoadFailure::NoMemory;
            message = PictureMessage::Text(noMemory, name);
        }
        return false;
    }
    // A damaged picture that decoded is used; the script hears what is wrong with it.
    if (!message.isEmpty()) {
        Print(stderr, QStringLiteral("texelscope-render: ") + PictureMessage::OneLine(message) +
                          QLatin1Char('\n'));
    }
    // Reached only on success; on a failure the caller's buffer is left untouched.
    picture = std::move(result.buffer);
    return true;
}

// Prints its own failure, so a caller only has to return the exit status. The decoded buffer is
// local and goes when this returns, which leaves the caller with the packed form alone.
bool LoadPicture(const RenderOptions& options, PictureResize::Packed& packed) {
    ImageBuffer picture;
    QString message;
    if (!Load(options.picturePath, options.picture, options, picture, message)) {
        Fail(PictureMessage::OneLine(message));
        return false;
    }
    if (!PictureResize::Pack(picture, packed)) {
        Fail(QStringLiteral("there is not enough memory to resize %1").arg(options.picture));
        return false;
    }
    return true;
}

// The one place where options become resize settings, so --resize and --reference filter by the
// same method, phase and light.
PictureResize::Settings SettingsOf(const RenderOptions& options) {
    PictureResize::Settings settings;
    settings.method = options.method;
    settings.width = options.resizeWidth;
    settings.height = options.resizeHeight;
    settings.phase = options.phase;
    settings.linearLight = options.colour.linearLight;
    return settings;
}

// What a decode's result says: false, told, where it failed (`pixels`: whether it had to bring
// them); a damaged picture that decoded is used, and the script hears what is wrong with it.
bool Told(const CImageLoadJob::Result& result, const QString& name, bool pixels) {
    QString message = PictureMessage::Text(result.status, name);
    if (!result.status.Loaded() || (pixels && !result.buffer.pixels)) {
        if (message.isEmpty()) {
            LoadStatus noMemory;
            noMemory.failure = LoadFailure::NoMemory;
            message = PictureMessage::Text(noMemory, name);
        }
        Fail(PictureMessage::OneLine(message));
        return false;
    }
    if (!message.isEmpty()) {
        Print(stderr, QStringLiteral("texelscope-render: ") + PictureMessage::OneLine(message) +
                          QLatin1Char('\n'));
    }
    return true;
}

// Decodes the picture for --resize, in bands where its format allows: a reduction is filtered
// as the bands arrive (CResizeBands), so no copy of the picture is made, and `resized` is the
// result (`done`); any other banded picture is resized whole from its bands. A file that does
// not decode in bands comes whole in `whole`. False, told, where it failed.
bool DecodeForResize(const RenderOptions& options, ImageBuffer& whole, ImageBuffer& resized,
                     bool& done) {
    // Cleared before anything can return: true with `done` still false tells Resize that the
    // picture is in `whole` and has yet to be resized.
    done = false;
    const PictureResize::Settings settings = SettingsOf(options);
    CResizeBands bands(settings);
    CImageLoadJob job(options.picturePath, CHeadlessScene::ProvisionalLimits(options.maxPixels),
                      CImageLoadJob::Bands{});
    QElapsedTimer started;
    started.start();
    const double limit = std::min(std::ceil(options.timeoutSeconds * 1000.0), 2.0e9);
    while (!job.DeliverBands(bands, 20)) {
        // The clock is looked at only after a delivery that did not finish the decode, so a decode
        // that finishes in its last call is used even if the limit has just passed.
        if (started.elapsed() >= static_cast<qint64>(limit)) {
            job.Cancel();
            Print(stderr, QStringLiteral("texelscope-render: decoding %1 took longer than %2 s\n")
                              .arg(options.picture, QString::number(options.timeoutSeconds)));
            std::fflush(stdout);
            std::_Exit(kExitFailure);
        }
    }
    CImageLoadJob::Result result = job.TakeResult();
    // The decoder did not use bands, so the pixels must be in the result's own buffer, and Told is
    // asked to insist on them.
    if (!result.banded) {
        if (!Told(result, options.picture, true)) {
            return false;
        }
        whole = std::move(result.buffer);
        return true;
    }
    // In a banded decode the pixels went to `bands`, so an empty buffer in the result is no
    // failure here.
    if (!Told(result, options.picture, false)) {
        return false;
    }
    const int threads = CSeparableResampler::AvailableThreads();
    // A streamed reduction is already filtered and only needs encoding, but it must have received
    // everything. Otherwise the gathered bands are resized as a whole picture. Neither being
    // usable is reported as a lack of memory for the source.
    if (bands.Streaming() && bands.Complete()) {
        done = PictureResize::Encode(bands.TakeView(), settings, false, threads, resized);
    } else if (!bands.Streaming() && !bands.Gathered().rgba8.empty()) {
        done = PictureResize::Resize(bands.Gathered(), settings, false, threads, resized);
    } else {
        Fail(QStringLiteral("there is not enough memory to resize %1").arg(options.picture));
        return false;
    }
    // Here the source was held but the result could not be made, so the message gives the size
    // asked for. A banded decode therefore returns true only with `resized` filled.
    if (!done) {
        Fail(QStringLiteral("there is not enough memory for a %1 x %2 picture")
                 .arg(options.resizeWidth)
                 .arg(options.resizeHeight));
    }
    return done;
}

}  // namespace

int Resize(const RenderOptions& options) {
    const int threads = CSeparableResampler::AvailableThreads();
    ImageBuffer resized;
    ImageBuffer whole;
    bool done = false;
    if (options.colour.linearLight) {
        // The streaming passes weigh the values as they are: linear light goes the whole way.
        QString message;
        if (!Load(options.picturePath, options.picture, options, whole, message)) {
            return Fail(PictureMessage::OneLine(message));
        }
    } else if (!DecodeForResize(options, whole, resized, done)) {
        return kExitFailure;
    }
    // Two routes arrive here with `whole` filled: linear light, and a file that did not decode in
    // bands.
    if (!done) {
        PictureResize::Packed packed;
        if (!PictureResize::Pack(whole, packed)) {
            return Fail(
                QStringLiteral("there is not enough memory to resize %1").arg(options.picture));
        }
        // The packed form is all that is read from here on. The decoded buffer is dropped before
        // the resize asks for memory of its own, which lowers the peak for a large picture.
        whole = ImageBuffer{};
        if (!PictureResize::Resize(packed, SettingsOf(options), packed.Wide(), threads, resized)) {
            return Fail(QStringLiteral("there is not enough memory for a %1 x %2 picture")
                            .arg(options.resizeWidth)
                            .arg(options.resizeHeight));
        }
    }
    const bool toStandardOutput = options.output == QLatin1String(RenderOptions::kStandardOutput);
    CImageIO io;
    const bool saved = toStandardOutput ? io.WritePng(STDOUT_FILENO, resized)
                                        : io.SavePictureFile(options.outputPath, resized);
    if (!saved) {
        // The status is asked of the same CImageIO that did the writing, and names standard output
        // where there is no file name to give.
        return Fail(PictureMessage::OneLine(PictureMessage::Text(
            io.LastSaveStatus(),
            toStandardOutput ? QStringLiteral("standard output") : options.output)));
    }
    return 0;
}

// Loads the picture before the reference, so when both are bad only the picture's failure is told.
int Reference(const RenderOptions& options) {
    PictureResize::Packed packed;
    if (!LoadPicture(options, packed)) {
        return kExitFailure;
    }
    ImageBuffer referencePicture;
    QString message;
    if (!Load(options.referencePath, options.reference, options, referencePicture, message)) {
        return Fail(PictureMessage::OneLine(message));
    }
    ReferenceCompare::Planes reference;
    if (!ReferenceCompare::PlanesOf(referencePicture, reference)) {
        return Fail(
            QStringLiteral("there is not enough memory to compare with %1").arg(options.reference));
    }
    // The comparison works on the planes, so the decoded reference need not stay in memory through
    // it.
    referencePicture = ImageBuffer{};
    const int threads = CSeparableResampler::AvailableThreads();
    if (options.rank) {
        CReferenceRank rank(packed, reference, threads);
        const std::vector<CReferenceRank::Row> rows = rank.Run({}, options.top);
        // An empty ranking is taken as a failure, not as a result with no lines.
        if (rows.empty()) {
            return Fail(QStringLiteral("there is not enough memory to rank the methods"));
        }
        // `top` at 0 shows every row. Otherwise the smaller count wins, so --top 50 with 30 rows
        // prints 30 and the loop stays inside the list.
        const std::size_t shown =
            options.top > 0 ? std::min<std::size_t>(rows.size(), options.top) : rows.size();
        QString lines;
        for (std::size_t i = 0; i < shown; ++i) {
            lines += QString::fromStdString(rows[i].Line()) + QLatin1Char('\n');
        }
        // The lines are gathered first and printed in one go.
        Print(stdout, lines);
        return 0;
    }
    ReferenceCompare::Planes resized;
    CSeparableResampler resampler;
    if (!ReferenceCompare::ResizedPlanes(packed, SettingsOf(options), reference, threads, resized,
                                         resampler)) {
        return Fail(
            QStringLiteral("there is not enough memory to compare with %1").arg(options.reference));
    }
    // Built from the reference's planes alone and then handed to Compare, which sets the resized
    // picture against it.
    const CSsimReference ssim(reference.rgb, reference.width, reference.height, threads);
    Print(stdout, QString::fromStdString(ReferenceCompare::Format(
                      ReferenceCompare::Compare(resized, reference, ssim, threads))) +
                      QLatin1Char('\n'));
    return 0;
}

}  // namespace ResizeRuns
