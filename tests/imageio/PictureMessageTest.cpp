/*
 * Checks the wording that PictureMessage::Text gives for the outcome of a load or a save. Small
 * builders fill in just the status fields a case needs and leave the others at their defaults;
 * tables then pair each status with the complete expected text, which a loop compares. No picture
 * is read or written: the paths are plain strings, of which the messages show the last part.
 */
#include <gtest/gtest.h>

#include "PictureMessage.h"

namespace {

// The format decides part of the wording: Damaged with "JPEG" expects "the JPEG data is damaged",
// and without a format "the picture data is damaged".
LoadStatus Failure(LoadFailure failure, const char* format = "") {
    LoadStatus status;
    status.failure = failure;
    status.format = QString::fromLatin1(format);
    return status;
}

// One maxSide stands for both sides of the limit, so 16384 is shown as "16384 x 16384". It stays 0
// for failures whose text mentions no limit.
LoadStatus Sized(LoadFailure failure, std::int64_t width, std::int64_t height,
                 std::int32_t maxSide = 0) {
    LoadStatus status = Failure(failure);
    status.width = width;
    status.height = height;
    status.maxSide = maxSide;
    return status;
}

// The reason is expected after a colon at the end of the message. A ReadError without one ends at
// "could not be read", with no colon left hanging.
LoadStatus WithSystemReason(LoadFailure failure, const char* reason) {
    LoadStatus status = Failure(failure);
    status.systemReason = QString::fromLatin1(reason);
    return status;
}

// The failure keeps its default, which means success, so the warning is what the message reports.
LoadStatus Warned(LoadWarning warning, const char* format) {
    LoadStatus status;
    status.warning = warning;
    status.format = QString::fromLatin1(format);
    return status;
}

// The name labels a row when its comparison fails; the text is the whole message, line breaks
// included.
struct LoadCase {
    const char* name;
    LoadStatus status;
    const char* text;
};

// Every kind of load outcome and the exact text the window and the renderer show for it.
TEST(PictureMessage, EachLoadOutcomeHasItsText) {
    const QString path = QStringLiteral("/pictures/holiday/beach.jpg");
    // The expected texts have a title, the file's name and the reason, one to a line. The title
    // varies: a damaged JPEG gives "JPEG Loading failed", but an unread GIF keeps "Picture loading
    // failed" although its format is known. Size limits and refused textures speak of the texture
    // instead. The comparison is exact, so even the full stop after "Memory Allocation failed."
    // counts.
    const LoadCase cases[] = {
        {"not found", Failure(LoadFailure::NotFound),
         "Picture loading failed\nbeach.jpg\nfile not found"},
        {"folder", Failure(LoadFailure::IsFolder),
         "Picture loading failed\nbeach.jpg\na folder, not a picture file"},
        {"device", Failure(LoadFailure::NotAFile),
         "Picture loading failed\nbeach.jpg\nnot a regular file"},
        {"permission", Failure(LoadFailure::PermissionDenied),
         "Picture loading failed\nbeach.jpg\npermission denied"},
        {"read error", WithSystemReason(LoadFailure::ReadError, "Input/output error"),
         "Picture loading failed\nbeach.jpg\nthe file could not be read: Input/output error"},
        {"read error, nothing said", Failure(LoadFailure::ReadError),
         "Picture loading failed\nbeach.jpg\nthe file could not be read"},
        {"empty", Failure(LoadFailure::Empty),
         "Picture loading failed\nbeach.jpg\nthe file is empty"},
        {"unknown format", Failure(LoadFailure::UnknownFormat),
         "Picture loading failed\nbeach.jpg\nnot a picture format we read (BMP, JPEG, PNG, TGA)"},
        {"a format we recognise but do not read", Failure(LoadFailure::UnknownFormat, "GIF"),
         "Picture loading failed\nbeach.jpg\na GIF picture, not a format we read (BMP, JPEG, PNG, "
         "TGA)"},
        {"a vector format", Failure(LoadFailure::UnknownFormat, "SVG"),
         "Picture loading failed\nbeach.jpg\nan SVG drawing, not a format we read (BMP, JPEG, PNG, "
         "TGA)"},
        {"a TGA header without the name", Failure(LoadFailure::UnnamedTga, "TGA"),
         "TGA Loading failed\nbeach.jpg\nit looks like a TGA picture, which is read only from a "
         "file named .tga"},
        {"too large", Sized(LoadFailure::TooLarge, 20000, 12000, 16384),
         "Texture loading failed\nbeach.jpg\n"
         "picture 20000 x 12000 is larger than this driver's 16384 x 16384 limit"},
        {"damaged, known format", Failure(LoadFailure::Damaged, "JPEG"),
         "JPEG Loading failed\nbeach.jpg\nthe JPEG data is damaged"},
        {"damaged, unknown format", Failure(LoadFailure::Damaged),
         "Picture loading failed\nbeach.jpg\nthe picture data is damaged"},
        {"cut short", Failure(LoadFailure::Truncated, "PNG"),
         "PNG Loading failed\nbeach.jpg\nthe PNG data is cut short: the file ends before the "
         "picture"},
        {"no memory", Sized(LoadFailure::NoMemory, 30000, 20000),
         "Memory Allocation failed.\nbeach.jpg\nnot enough memory for a picture of 30000 x 20000"},
        {"texture refused", Sized(LoadFailure::TextureRefused, 5000, 4000),
         "Texture loading failed\nbeach.jpg\nthe driver could not make a texture of 5000 x 4000"},
        {"cancelled", Failure(LoadFailure::Cancelled),
         "Picture loading failed\nbeach.jpg\nloading was cancelled"},
        {"loaded, cut short", Warned(LoadWarning::Truncated, "JPEG"),
         "Picture loaded in part\nbeach.jpg\nthe JPEG data is cut short, before its end marker: "
         "what is missing is filled in"},
        {"loaded", LoadStatus{}, ""},
    };
    // EXPECT lets the remaining rows run after a mismatch, so one run shows all the texts that
    // differ.
    for (const LoadCase& c : cases)
        EXPECT_EQ(PictureMessage::Text(c.status, path).toStdString(), c.text) << c.name;
}

// A picture can be loaded in part and then be refused as a texture, which leaves both fields set.
// Just the failure is reported: neither the cut-short data nor the JPEG format shows in the text.
TEST(PictureMessage, AFailureOutranksAWarning) {
    LoadStatus status = Warned(LoadWarning::Truncated, "JPEG");
    status.failure = LoadFailure::TextureRefused;
    status.width = 9;
    status.height = 9;
    EXPECT_EQ(PictureMessage::Text(status, QStringLiteral("a.jpg")),
              QStringLiteral("Texture loading failed\na.jpg\nthe driver could not make a texture "
                             "of 9 x 9"));
}

// The system's reason matters for WriteError, where it follows the colon; the other failures here
// are built without one.
SaveStatus SaveFailed(SaveFailure failure, const char* reason = "") {
    SaveStatus status;
    status.failure = failure;
    status.systemReason = QString::fromLatin1(reason);
    return status;
}

// Unlike a load case, each row has its own path, because the wording can depend on it: saving to
// view.jpg names ".jpg" as the extension that cannot be written.
struct SaveCase {
    const char* name;
    SaveStatus status;
    const char* path;
    const char* text;
};

TEST(PictureMessage, EachSaveOutcomeHasItsText) {
    // A path without a folder, such as "view.bmp", is shown as it is. The memory title has no full
    // stop here, unlike the one for loading, and a default status gives no text at all.
    const SaveCase cases[] = {
        {"nothing drawn", SaveFailed(SaveFailure::NothingToSave), "/out/view.bmp",
         "Image saving failed\nview.bmp\nthere is no drawn view to save"},
        {"other format", SaveFailed(SaveFailure::UnsupportedFormat), "/out/view.jpg",
         "Image saving failed\nview.jpg\npictures are written as BMP (.bmp) or PNG (.png), not as "
         ".jpg"},
        {"no folder", SaveFailed(SaveFailure::FolderMissing), "/gone/view.png",
         "Image saving failed\nview.png\nthe folder does not exist"},
        {"a folder", SaveFailed(SaveFailure::IsFolder), "/out/view.png",
         "Image saving failed\nview.png\na folder has that name"},
        {"a special file", SaveFailed(SaveFailure::NotAFile), "/out/fifo.png",
         "Image saving failed\nfifo.png\nnot a regular file"},
        {"permission", SaveFailed(SaveFailure::PermissionDenied), "/out/view.bmp",
         "Image saving failed\nview.bmp\npermission denied"},
        {"disk full", SaveFailed(SaveFailure::DiskFull), "/out/view.bmp",
         "Image saving failed\nview.bmp\ndisk full"},
        {"write error", SaveFailed(SaveFailure::WriteError, "File too large"), "/out/view.bmp",
         "Image saving failed\nview.bmp\nthe file could not be written: File too large"},
        {"no memory", SaveFailed(SaveFailure::NoMemory), "view.bmp",
         "Memory Allocation failed\nview.bmp\nnot enough memory for the view"},
        {"saved", SaveStatus{}, "view.bmp", ""},
    };
    for (const SaveCase& c : cases)
        EXPECT_EQ(PictureMessage::Text(c.status, QString::fromLatin1(c.path)).toStdString(), c.text)
            << c.name;
}

}  // namespace
