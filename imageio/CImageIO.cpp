/*
 * Loads pictures from files, memory and Qt resources, and passes saves on to a CPictureSaver. Both
 * picture loads run inside Guarded, which resets the last outcome; they open a device and give it
 * to LoadFromDevice, which has the registry decode it and DeliverResult sort out status and
 * pixels. The outcome stays in the object until the next load or save of its kind, so read it
 * before starting another. The bitmap resource takes a separate path that copies the pixels
 * without a decoder.
 */
#include "CImageIO.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QResource>
#include <cstring>
#include <new>
#include <utility>

#include "BmpLayout.h"
#include "CDecoderRegistry.h"
#include "CPictureSaver.h"
#include "PictureDecode.h"
#include "ReadableFile.h"

namespace {

bool IsTgaName(const QString& name) {
    // Looks at the last suffix only: "a.TGA" counts, "a.tga.png" does not.
    return QFileInfo(name).suffix().compare(QLatin1String("tga"), Qt::CaseInsensitive) == 0;
}

// Hands the picture over. As before, a picture decoded but not allocated counts as delivered,
// with null pixels; its status says NoMemory.
bool DeliverResult(DecodeResult result, ImageBuffer& picture, const std::atomic_bool* cancel,
                   LoadStatus& status, bool& banded) {
    status = std::move(result.status);
    banded = result.banded && status.Loaded();
    // Checked once more after the decode: a picture completed just as the flag was set is still
    // reported as Cancelled, and its pixels are not handed over.
    if (PictureDecode::IsCancelled(cancel)) {
        status = LoadStatus{};
        status.failure = LoadFailure::Cancelled;
    }
    if (!status.Loaded() && status.failure != LoadFailure::NoMemory)
        return false;
    picture = std::move(result.buffer);
    return true;
}

bool LoadFromDevice(QIODevice& device, bool namedAsTga, ImageBuffer& picture,
                    const ImageLoadLimits& limits, IBandSink* sink, const std::atomic_bool* cancel,
                    LoadStatus& status, bool& banded) {
    banded = false;
    // An empty file gets a failure of its own before any decoder is asked.
    if (device.size() == 0) {
        status.failure = LoadFailure::Empty;
        return false;
    }
    // Caught here rather than left to Guarded, which reports every exception as NoMemory; from a
    // decoder, only bad_alloc means that.
    try {
        return DeliverResult(
            CDecoderRegistry::Instance().Decode(device, namedAsTga, limits, sink, cancel), picture,
            cancel, status, banded);
    } catch (const std::bad_alloc&) {
        picture = ImageBuffer{};
        status = LoadStatus{};
        status.failure = LoadFailure::NoMemory;
        return false;
    } catch (...) {
        // A decoder that throws has not decoded the file.
        picture = ImageBuffer{};
        status = LoadStatus{};
        status.failure = LoadFailure::Damaged;
        return false;
    }
}

void ClearOutputs(std::int32_t& width, std::int32_t& height,
                  std::unique_ptr<std::uint8_t[]>& pixels) {
    width = 0;
    height = 0;
    pixels.reset();
}

}  // namespace

CImageIO::CImageIO(MessageSink sink) : m_Sink(std::move(sink)) {}

void CImageIO::Notify(const QString& text) const {
    // Calling an empty std::function throws, and a CImageIO built without a sink holds one.
    if (m_Sink)
        m_Sink(text);
}

bool CImageIO::LoadBmpResource(std::uint16_t resourceId, std::int32_t& width, std::int32_t& height,
                               std::unique_ptr<std::uint8_t[]>& pixels, bool withAlpha) {
    ClearOutputs(width, height, pixels);
    try {
        // The caller fixes the depth: 32 bits a pixel with alpha, 24 without. A resource of the
        // other depth is refused, not converted.
        const int bytesPerPixel = withAlpha ? 4 : 3;
        const QResource resource(QStringLiteral(":/RT_BITMAP/%1").arg(resourceId));
        if (!resource.isValid())
            return false;
        const QByteArray data = resource.uncompressedData();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData());
        const auto header =
            BmpLayout::ParseDibInfoHeader(bytes, static_cast<std::size_t>(data.size()));
        if (!header)
            return false;
        // The one failure here that is also told to the message sink; the others just return
        // false.
        if (header->bitCount != bytesPerPixel * 8) {
            Notify(QStringLiteral("Number of channels is not correct"));
            return false;
        }
        // Only a plain packed DIB can be copied as it is: a 40-byte header, no colour table,
        // uncompressed, bottom-up, and as many pixel bytes as the header promises.
        if (header->headerSize != BmpLayout::kInfoHeaderSize ||
            header->compression != BmpLayout::kCompressionRgb || header->colorsUsed != 0)
            return false;
        const auto pixelBytes = BmpLayout::DibPixelDataSize(*header);
        // The pixels start right after the 40-byte header. If they come to 320 bytes, the resource
        // must hold at least 360, or the copy below would read past its end; bytes beyond that are
        // ignored.
        if (!pixelBytes || BmpLayout::kInfoHeaderSize + *pixelBytes > data.size())
            return false;
        // The nothrow form gives null when memory runs out, which the next test turns into a plain
        // false.
        std::unique_ptr<std::uint8_t[]> copy(
            new (std::nothrow) std::uint8_t[static_cast<std::size_t>(*pixelBytes)]);
        if (!copy)
            return false;
        std::memcpy(copy.get(), bytes + BmpLayout::kInfoHeaderSize,
                    static_cast<std::size_t>(*pixelBytes));
        // The out values are set only now, after the last step that can fail, so a caller never
        // sees a size without its pixels.
        width = header->width;
        height = header->height;
        pixels = std::move(copy);
        return true;
    } catch (...) {
        // Also reached when the message sink itself throws, so no exception leaves this method.
        ClearOutputs(width, height, pixels);
        return false;
    }
}

// Runs `load` with picture, status and banded flag reset, so nothing of the previous load shows
// through. LoadFromDevice already sorts a decoder's exceptions; what arrives here comes from the
// steps around it, such as opening the file or building the buffer, and is reported as NoMemory.
template <typename Load>
bool CImageIO::Guarded(ImageBuffer& picture, Load load) {
    picture = ImageBuffer{};
    m_LoadStatus = LoadStatus{};
    m_bLastBanded = false;
    try {
        return load();
    } catch (...) {
        picture = ImageBuffer{};
        m_LoadStatus = LoadStatus{};
        m_LoadStatus.failure = LoadFailure::NoMemory;
        m_bLastBanded = false;
        return false;
    }
}

bool CImageIO::LoadPicture(const NativePath& path, IBandSink* sink, ImageBuffer& picture,
                           const ImageLoadLimits& limits, const std::atomic_bool* cancel) {
    return Guarded(picture, [&] {
        QFile file;
        // Open's return value becomes the status directly, so Loaded() here means only that the
        // file opened; the decode then overwrites it.
        m_LoadStatus.failure = ReadableFile::Open(path, file, m_LoadStatus.systemReason);
        if (!m_LoadStatus.Loaded())
            return false;
        return LoadFromDevice(file, IsTgaName(path.Display()), picture, limits, sink, cancel,
                              m_LoadStatus, m_bLastBanded);
    });
}

bool CImageIO::LoadPictureData(const QByteArray& data, const QString& nameHint, IBandSink* sink,
                               ImageBuffer& picture, const ImageLoadLimits& limits,
                               const std::atomic_bool* cancel) {
    return Guarded(picture, [&] {
        QBuffer buffer;
        // The data must be set before open, since QBuffer ignores setData while it is open.
        buffer.setData(data);
        if (!buffer.open(QIODevice::ReadOnly)) {
            m_LoadStatus.failure = LoadFailure::ReadError;
            return false;
        }
        return LoadFromDevice(buffer, IsTgaName(nameHint), picture, limits, sink, cancel,
                              m_LoadStatus, m_bLastBanded);
    });
}

// The save is an argument of this call, so it has finished before the body runs, and the status
// read here is that of this save. It is kept for success and failure alike, and `saved` is passed
// through unchanged.
bool CImageIO::Saved(bool saved, const CPictureSaver& saver) {
    m_SaveStatus = saver.LastSaveStatus();
    return saved;
}

bool CImageIO::SaveBmpFile(const QString& path, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels) {
    // Each save uses a fresh saver, so no status is carried over from an earlier one; only
    // m_SaveStatus outlives the call.
    CPictureSaver saver;
    return Saved(saver.SaveBmpFile(path, width, height, pixels), saver);
}

bool CImageIO::SavePngFile(const QString& path, std::int32_t width, std::int32_t height,
                           const std::uint8_t* pixels) {
    CPictureSaver saver;
    return Saved(saver.SavePngFile(path, width, height, pixels), saver);
}

bool CImageIO::SavePictureFile(const QString& path, std::int32_t width, std::int32_t height,
                               const std::uint8_t* pixels) {
    CPictureSaver saver;
    return Saved(saver.SavePictureFile(path, width, height, pixels), saver);
}

bool CImageIO::SavePictureFile(const NativePath& path, std::int32_t width, std::int32_t height,
                               const std::uint8_t* pixels) {
    CPictureSaver saver;
    return Saved(saver.SavePictureFile(path, width, height, pixels), saver);
}

// Size and layout travel inside the picture here, unlike the overloads that take raw rows and
// trust the caller's width and height.
bool CImageIO::SavePictureFile(const NativePath& path, const ImageBuffer& picture) {
    CPictureSaver saver;
    return Saved(saver.SavePictureFile(path, picture), saver);
}

// The descriptor goes to the saver as it is; this method itself neither opens nor closes it.
bool CImageIO::WritePng(int fd, const ImageBuffer& picture) {
    CPictureSaver saver;
    return Saved(saver.WritePng(fd, picture), saver);
}
