#pragma once

#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <memory>
#include <optional>

#include "IPictureDecoder.h"

// The decode that BMP, PNG and JPEG share: the one Qt reader of the format the signature chose,
// so that a plugin for a format we do not read (SVG, GIF, TIFF, ...) never sees the file; the
// header's size checked before any pixel is decoded; the colour profile converted to sRGB, the
// orientation applied, and alpha kept only where the picture has any. Each format adds its own
// look at the file between the header and the pixels, and says how a file of it is cut short.
class CQtReaderDecoder : public IPictureDecoder {
public:
    bool Claims(const PictureProbe& probe) const override;

protected:
    explicit CQtReaderDecoder(PictureFormat::Kind kind);

    // What a format's own look at the file found, before the pixels are decoded.
    struct ReadPlan {
        // The file is refused with this, before its pixels are decoded.
        std::optional<DecodeResult> refused;
        LoadWarning warning = LoadWarning::None;
        // A device to decode the pixels from instead of the file (with a reader of its own).
        std::unique_ptr<QIODevice> readFrom;
        // The picture the reader decodes into, where it must start as something.
        QImage into;
        // A failed decode is of data that ends early.
        bool endsEarly = false;
    };

    // Decodes the file from its start with Qt's reader.
    DecodeResult DecodeWithQt(const DecodeRequest& request) const;

    // Only the reader of `kind`: no plugin is chosen by the content or by the file's name.
    static void SetUpReader(QImageReader& reader, QIODevice& device, PictureFormat::Kind kind,
                            const ImageLoadLimits& limits);

    // The height the header announces, as the reader gives it.
    virtual std::int64_t AnnouncedHeight(const QSize& announced) const;
    // The format's look at the file once the header's size passed; the device is where the
    // reader left it and must be left there.
    virtual ReadPlan Plan(QIODevice& device, std::int32_t width, std::int64_t height,
                          const ImageLoadLimits& limits, const std::atomic_bool* cancel) const;
    // Whether the file ends before the end its format marks, for the formats that mark one.
    virtual bool IsCutShort(QIODevice& device) const;

    PictureFormat::Kind Kind() const { return m_Kind; }

private:
    PictureFormat::Kind m_Kind;
};
