/*
 * Turns the outcome of a load or a save into the text a user reads: a headline, the file's name
 * and a reason, one line each. The Text overloads choose the headline and the reason from the
 * status and let Compose join them; an empty text means there is nothing to report. OneLine later
 * splits the message at the same line feeds to fold it. File names therefore go through Escaped
 * first, since a line feed inside a name would look like one more line. Nothing is kept between
 * calls.
 */
#include "PictureMessage.h"

#include <QFileInfo>
#include <QStringList>
#include <bit>
#include <cstdint>

namespace {

QString FileName(const QString& path) {
    // A path that ends in a slash has no file name part, so the whole path is shown instead of an
    // empty line.
    const QString name = QFileInfo(path).fileName();
    return PictureMessage::Escaped(name.isEmpty() ? path : name);
}

QString Compose(const QString& firstLine, const QString& path, const QString& reason) {
    return firstLine + QLatin1Char('\n') + FileName(path) + QLatin1Char('\n') + reason;
}

// "the JPEG data" once the content was recognised, else "the picture data".
QString DataOf(const LoadStatus& status) {
    return status.format.isEmpty() ? QStringLiteral("the picture data")
                                   : QStringLiteral("the %1 data").arg(status.format);
}

QString WithSystemReason(const QString& what, const QString& systemReason) {
    // Without words from the system the reason stands alone, with no dangling colon.
    return systemReason.isEmpty() ? what : what + QStringLiteral(": ") + systemReason;
}

// A format we recognise but do not read, as the reason names it.
QString ForeignFormat(const QString& format) {
    // Holds the formats that need "an" or a noun other than "picture"; the keys must match the
    // spelling of PictureFormat::Name. A name not listed takes the general form below, as in "a
    // GIF picture".
    static const struct {
        const char* format;
        const char* phrase;
    } kPhrases[] = {
        {"SVG", "an SVG drawing"}, {"XML", "an XML document"}, {"PDF", "a PDF document"},
        {"ICO", "an ICO icon"},    {"CUR", "a CUR cursor"},    {"AVIF", "an AVIF picture"},
    };
    for (const auto& entry : kPhrases) {
        if (format == QLatin1String(entry.format))
            return QString::fromLatin1(entry.phrase);
    }
    return QStringLiteral("a %1 picture").arg(format);
}

// A pixel count as people write limits: 2^30 for a power of two past a thousand, else in full.
QString PixelCount(std::int64_t pixels) {
    // A power of two has a single bit set, so clearing the lowest one leaves zero, and the count
    // of trailing zeros is the exponent: 1073741824 gives "2^30". 1000000 is written in full, and
    // so is 1024 itself, as the test asks for more.
    if (pixels > 1024 && (pixels & (pixels - 1)) == 0)
        return QStringLiteral("2^%1").arg(std::countr_zero(static_cast<std::uint64_t>(pixels)));
    return QString::number(pixels);
}

QString Gibibytes(std::int64_t bytes) {
    // One decimal: 1610612736 bytes read as "1.5 GiB".
    return QString::number(static_cast<double>(bytes) / double(std::int64_t{1} << 30), 'f', 1) +
           QStringLiteral(" GiB");
}

// Which fields matter depends on the limit: the side limits read maxSide, the pixel limits
// maxPixels. Refused in PictureDecode sets the one that belongs to the limit it names.
QString SizeLimitReason(const LoadStatus& status) {
    // The size is filled in here, so each case below only has to number its own placeholder from
    // %1.
    const QString picture =
        QStringLiteral("picture %1 x %2 is larger than the ").arg(status.width).arg(status.height);
    switch (status.limit) {
        case SizeLimit::ProgramSide:
            return picture + QStringLiteral("%1 a side this program holds").arg(status.maxSide);
        case SizeLimit::ProgramPixels:
            return picture +
                   QStringLiteral("%1 pixels this program holds").arg(PixelCount(status.maxPixels));
        case SizeLimit::GivenPixels:
            return picture + QStringLiteral("%1 pixels --max-pixels allows")
                                 .arg(PixelCount(status.maxPixels));
        case SizeLimit::DriverSide:
            break;
    }
    // The third placeholder stands twice and one value fills both: 20000 x 100 against 16384 reads
    // "picture 20000 x 100 is larger than this driver's 16384 x 16384 limit".
    return QStringLiteral("picture %1 x %2 is larger than this driver's %3 x %3 limit")
        .arg(status.width)
        .arg(status.height)
        .arg(status.maxSide);
}

// The reason, with what the decoder itself said about the data where it said anything.
QString WithDecoderWords(const QString& reason, const LoadStatus& status) {
    // The library's text may hold line feeds or control characters, so it is escaped before it
    // joins the reason.
    if (status.decoderSaid.isEmpty())
        return reason;
    return reason + QStringLiteral(" (") + PictureMessage::Escaped(status.decoderSaid) +
           QLatin1Char(')');
}

// The switch has no default, so a compiler that warns of unhandled enumerators can point out a new
// failure without a reason. None gives an empty reason.
QString LoadFailureReason(const LoadStatus& status) {
    switch (status.failure) {
        case LoadFailure::NotFound:
            return QStringLiteral("file not found");
        case LoadFailure::IsFolder:
            return QStringLiteral("a folder, not a picture file");
        case LoadFailure::NotAFile:
            return QStringLiteral("not a regular file");
        case LoadFailure::PermissionDenied:
            return QStringLiteral("permission denied");
        case LoadFailure::ReadError:
            return WithSystemReason(QStringLiteral("the file could not be read"),
                                    status.systemReason);
        case LoadFailure::Empty:
            return QStringLiteral("the file is empty");
        case LoadFailure::UnknownFormat:
            // With a recognised format the reason reads, for example, "a GIF picture, not a format
            // we read (BMP, JPEG, PNG, TGA)". Both texts list the formats, so they must change
            // together.
            if (!status.format.isEmpty())
                return ForeignFormat(status.format) +
                       QStringLiteral(", not a format we read (BMP, JPEG, PNG, TGA)");
            return QStringLiteral("not a picture format we read (BMP, JPEG, PNG, TGA)");
        case LoadFailure::UnnamedTga:
            return QStringLiteral(
                "it looks like a TGA picture, which is read only from a file named .tga");
        case LoadFailure::TooLarge:
            return SizeLimitReason(status);
        case LoadFailure::Damaged:
            return WithDecoderWords(DataOf(status) + QStringLiteral(" is damaged"), status);
        case LoadFailure::Truncated:
            // Two kinds of cut share this failure. This one was refused from the header, so it
            // gives the numbers behind the refusal and no decoder's words. In the text, the
            // percent sign after the 1 is followed by a space, so arg() does not take it for a
            // placeholder.
            if (status.beyondData)
                return DataOf(status) + QStringLiteral(
                                            " is cut short: %1 bytes of it cannot hold 1 % of the "
                                            "%2 x %3 picture its header claims, even at the best "
                                            "compression")
                                            .arg(status.codedBytes)
                                            .arg(status.width)
                                            .arg(status.height);
            return WithDecoderWords(
                DataOf(status) + QStringLiteral(" is cut short: the file ends before the picture"),
                status);
        case LoadFailure::NoMemory:
            // Zero means that an allocation failed later and no byte counts are known; then only
            // the size is given. With them, 40000 x 30000 at 4 bytes a pixel is 4800000000 bytes,
            // shown as "4.5 GiB".
            if (status.bytesNeeded > 0)
                return QStringLiteral("picture %1 x %2 needs %3, %4 are free")
                    .arg(status.width)
                    .arg(status.height)
                    .arg(Gibibytes(status.bytesNeeded), Gibibytes(status.bytesFree));
            return QStringLiteral("not enough memory for a picture of %1 x %2")
                .arg(status.width)
                .arg(status.height);
        case LoadFailure::TextureRefused:
            return QStringLiteral("the driver could not make a texture of %1 x %2")
                .arg(status.width)
                .arg(status.height);
        case LoadFailure::Cancelled:
            return QStringLiteral("loading was cancelled");
        case LoadFailure::None:
            break;
    }
    return {};
}

// The headline names the format the content showed, where it is one we read.
QString LoadFailureFirstLine(const LoadStatus& status) {
    switch (status.failure) {
        // These failures concern the texture and not the file's data, so the headline leaves the
        // format out even where it is known.
        case LoadFailure::TooLarge:
        case LoadFailure::TextureRefused:
            return QStringLiteral("Texture loading failed");
        case LoadFailure::NoMemory:
            return QStringLiteral("Memory Allocation failed.");
        case LoadFailure::UnnamedTga:
            return QStringLiteral("TGA Loading failed");
        case LoadFailure::UnknownFormat:
            break;
        default:
            // Other failures name the format only if it is one of these four, as in "JPEG Loading
            // failed". An empty format, as when no content was recognised, matches none and takes
            // the general headline.
            for (const char* format : {"BMP", "JPEG", "PNG", "TGA"}) {
                if (status.format == QLatin1String(format))
                    return QStringLiteral("%1 Loading failed").arg(status.format);
            }
            break;
    }
    return QStringLiteral("Picture loading failed");
}

QString SaveFailureReason(const SaveStatus& status, const QString& path) {
    switch (status.failure) {
        case SaveFailure::NothingToSave:
            return QStringLiteral("there is no drawn view to save");
        case SaveFailure::UnsupportedFormat:
            // Only the part after the last dot is named: "view.old.gif" gives ".gif".
            return QStringLiteral("pictures are written as BMP (.bmp) or PNG (.png), not as .%1")
                .arg(QFileInfo(path).suffix());
        case SaveFailure::FolderMissing:
            return QStringLiteral("the folder does not exist");
        case SaveFailure::IsFolder:
            return QStringLiteral("a folder has that name");
        case SaveFailure::NotAFile:
            return QStringLiteral("not a regular file");
        case SaveFailure::PermissionDenied:
            return QStringLiteral("permission denied");
        case SaveFailure::DiskFull:
            return QStringLiteral("disk full");
        case SaveFailure::WriteError:
            return WithSystemReason(QStringLiteral("the file could not be written"),
                                    status.systemReason);
        case SaveFailure::NoMemory:
            return QStringLiteral("not enough memory for the view");
        case SaveFailure::None:
            break;
    }
    return {};
}

}  // namespace

namespace PictureMessage {

// A failure outranks a warning: the warning is looked at only once the picture has loaded, and
// without one the text is empty.
QString Text(const LoadStatus& status, const QString& path) {
    if (!status.Loaded()) {
        return Compose(LoadFailureFirstLine(status), path, LoadFailureReason(status));
    }
    if (status.warning == LoadWarning::Truncated) {
        return Compose(
            QStringLiteral("Picture loaded in part"), path,
            DataOf(status) + QStringLiteral(" is cut short, before its end marker: what is "
                                            "missing is filled in"));
    }
    return {};
}

QString Text(const SaveStatus& status, const QString& path) {
    if (status.Saved()) {
        return {};
    }
    const QString firstLine = status.failure == SaveFailure::NoMemory
                                  ? QStringLiteral("Memory Allocation failed")
                                  : QStringLiteral("Image saving failed");
    return Compose(firstLine, path, SaveFailureReason(status, path));
}

// Joins the lines with colons: "Memory Allocation failed.", "big.png" and a reason become "Memory
// Allocation failed: big.png: " and the reason. The full stop is dropped because a colon follows
// it.
QString OneLine(const QString& message) {
    QStringList lines = message.split(QLatin1Char('\n'));
    // "Memory Allocation failed." keeps its full stop where it stands alone.
    if (lines.size() > 1 && lines.front().endsWith(QLatin1Char('.')))
        lines.front().chop(1);
    return lines.join(QStringLiteral(": "));
}

// Makes control characters visible and keeps the text on one line. A backslash already in the text
// is not doubled, so the result is for reading and cannot be turned back reliably.
QString Escaped(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        // The three named escapes must be tested before the range below 0x20, which contains them.
        // The rest of that range, and 0x7f to 0x9f, become two hex digits: 0x07 gives "\x07".
        if (code == u'\n')
            escaped += QStringLiteral("\\n");
        else if (code == u'\r')
            escaped += QStringLiteral("\\r");
        else if (code == u'\t')
            escaped += QStringLiteral("\\t");
        else if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            escaped +=
                QStringLiteral("\\x%1").arg(static_cast<unsigned>(code), 2, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace PictureMessage
