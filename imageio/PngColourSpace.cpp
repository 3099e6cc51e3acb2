/*
 * Finds the colour space of a PNG by asking Qt. The colour chunks libpng has read are copied into
 * a one-pixel PNG written to memory, QImageReader reads that back, and the colour space of the
 * resulting image is the answer. The caller must have run png_read_info first, or there are no
 * chunks to copy. The probe has its own write struct and jump point, so an error while writing it
 * ends in an invalid colour space and not at the caller's jump point.
 */
#include "PngColourSpace.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <csetjmp>

namespace {

// libpng does not allow an error handler to return; the jump lands in WriteProbe.
void ErrorExit(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// The chunks that give a PNG its colour space, as libpng read them.
struct ColourChunks {
    bool hasGamma = false;
    // In libpng's fixed point, 100000 to the unit: a gamma of 0.45455 is 45455.
    png_fixed_point gamma = 0;
    bool hasChromaticities = false;
    png_fixed_point chromaticities[8] = {};
    bool hasSrgb = false;
    int intent = 0;
    bool hasProfile = false;
    // Name and profile point into the info struct and are not copied here, so they last only as
    // long as it does.
    png_charp profileName = nullptr;
    png_bytep profile = nullptr;
    png_uint_32 profileLength = 0;
};

ColourChunks ReadColourChunks(png_structp png, png_infop info) {
    ColourChunks chunks;
    chunks.hasGamma = png_get_gAMA_fixed(png, info, &chunks.gamma) != 0;
    png_fixed_point* c = chunks.chromaticities;
    chunks.hasChromaticities =
        png_get_cHRM_fixed(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]) != 0;
    chunks.hasSrgb = png_get_sRGB(png, info, &chunks.intent) != 0;
    int compression = 0;
    chunks.hasProfile = png_get_iCCP(png, info, &chunks.profileName, &compression,
                                     &chunks.profile, &chunks.profileLength) != 0;
    return chunks;
}

struct ProbeOutput {
    QByteArray* bytes = nullptr;
    bool failed = false;
};

void WriteProbeData(png_structp png, png_bytep data, png_size_t size) {
    auto* output = static_cast<ProbeOutput*>(png_get_io_ptr(png));
    try {
        output->bytes->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    } catch (...) {
        output->failed = true;
    }
    // Raised after the catch block has ended: no exception may cross libpng's C code, and no long
    // jump should leave a handler.
    if (output->failed)
        png_error(png, "out of memory");
}

// Given because libpng's default flush would take the output pointer for a FILE.
void FlushNothing(png_structp) {}

void IgnoreWarning(png_structp, png_const_charp) {}

// A one-pixel PNG with the same colour chunks; plain values only between the long jumps.
bool WriteProbe(const ColourChunks& chunks, ProbeOutput& output) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &ErrorExit, &IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // Errors in the calls below come back here with a nonzero value, so this branch frees the
    // structs for them too.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &output, &WriteProbeData, &FlushNothing);
    png_set_IHDR(png, info, 1, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (chunks.hasGamma)
        png_set_gAMA_fixed(png, info, chunks.gamma);
    const png_fixed_point* c = chunks.chromaticities;
    if (chunks.hasChromaticities)
        png_set_cHRM_fixed(png, info, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
    if (chunks.hasSrgb)
        png_set_sRGB(png, info, chunks.intent);
    if (chunks.hasProfile)
        png_set_iCCP(png, info, chunks.profileName, PNG_COMPRESSION_TYPE_BASE, chunks.profile,
                     chunks.profileLength);
    png_write_info(png, info);
    // The pixel's value does not matter, only the chunks written before it.
    png_byte pixel[3] = {0, 0, 0};
    png_write_row(png, pixel);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return !output.failed;
}

// The colour space Qt's reader gives the file: what it gives a one-pixel file of the same colour
// chunks, so that both paths agree on every combination of them. Invalid when the probe fails.
QColorSpace QtColourSpace(const ColourChunks& chunks) {
    QByteArray bytes;
    ProbeOutput output{&bytes};
    if (!WriteProbe(chunks, output))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    QImage pixel;
    if (!reader.read(&pixel))
        return {};
    return pixel.colorSpace();
}

}  // namespace

namespace PngColourSpace {

QColorSpace OfFile(png_structp png, png_infop info) {
    return QtColourSpace(ReadColourChunks(png, info));
}

}  // namespace PngColourSpace
