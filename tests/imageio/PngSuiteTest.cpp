#include <gtest/gtest.h>

#include <png.h>

#include <QDir>
#include <QString>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CImageIO.h"
#include "ImageBuffer.h"
#include "ImageTestSupport.h"

// Every valid file of the PNG suite decodes to what the PNG standard gives: the samples,
// their gamma (gAMA, else sRGB) taken to the sRGB encoding, alpha from the alpha channel or the
// colour key, with the colour composited over black so that a transparent pixel's colour, which
// the file leaves free, does not count. The expected values are worked out here from libpng's
// plain samples, independently of the decoder's own conversions.
namespace {

QString SuiteFolder() {
    return ImageTestSupport::CorporaRoot() + QStringLiteral("/png/pngsuite");
}

struct Expected {
    int width = 0;
    int height = 0;
    bool hasChromaticities = false;
    bool hasProfile = false;
    bool hasOrientation = false;
    double fileGamma = 0.0;  // 0 without gAMA
    // Red, green, blue, alpha of 16 bits, rows from the top.
    std::vector<std::uint16_t> samples;
};

bool ReadSamples(FILE* file, Expected& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.hasChromaticities = png_get_valid(png, info, PNG_INFO_cHRM) != 0;
    out.hasProfile = png_get_valid(png, info, PNG_INFO_iCCP | PNG_INFO_sRGB) != 0;
    out.hasOrientation = png_get_valid(png, info, PNG_INFO_eXIf) != 0;
    double gamma = 0.0;
    if (png_get_gAMA(png, info, &gamma) != 0)
        out.fileGamma = gamma;
    // Samples only: no gamma, no background.
    png_set_expand(png);
    png_set_expand_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
    png_set_swap(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.samples.assign(static_cast<std::size_t>(out.width) * out.height * 4, 0);
    rows.resize(static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        rows[static_cast<std::size_t>(y)] =
            reinterpret_cast<png_bytep>(&out.samples[static_cast<std::size_t>(y) * out.width * 4]);
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

double SrgbEncode(double linear) {
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

// What the PNG standard makes of a sample, 0 to 1 in sRGB.
double Displayed(double sample, double fileGamma) {
    return fileGamma > 0.0 ? SrgbEncode(std::pow(sample, 1.0 / fileGamma)) : sample;
}

double DecodedSample(const ImageBuffer& picture, int x, int yFromTop, int channel) {
    const int y = picture.height - 1 - yFromTop;
    const int bytes = PixelLayouts::BytesPerChannel(picture.layout);
    const std::uint8_t* at = picture.pixels.get() + picture.RowBytes() * y +
                             x * PixelLayouts::BytesPerPixel(picture.layout) + bytes * channel;
    if (bytes == 1)
        return *at / 255.0;
    std::uint16_t value = 0;
    std::memcpy(&value, at, 2);
    return value / 65535.0;
}

TEST(PngSuiteTest, EveryValidFileDecodesAsThePngStandardGives) {
    const QStringList files =
        QDir(SuiteFolder()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        GTEST_SKIP() << "the PNG suite is not here: no *.png in " << SuiteFolder().toStdString();
    ASSERT_GT(files.size(), 150);
    int compared = 0;
    for (const QString& name : files) {
        // Files whose names begin with x are the suite's broken ones.
        if (name.startsWith(QLatin1Char('x')))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString path = SuiteFolder() + QLatin1Char('/') + name;
        FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
        ASSERT_NE(nullptr, file);
        Expected expected;
        const bool read = ReadSamples(file, expected);
        std::fclose(file);
        ASSERT_TRUE(read);
        // Chromaticities and orientations are beyond this reference.
        if (expected.hasChromaticities || expected.hasProfile || expected.hasOrientation)
            continue;
        CImageIO io;
        ImageBuffer picture;
        ASSERT_TRUE(io.LoadPicture(NativePath::FromString(path), nullptr, picture));
        ASSERT_EQ(expected.width, picture.width);
        ASSERT_EQ(expected.height, picture.height);
        const bool alpha = PixelLayouts::HasAlpha(picture.layout);
        // One level of the decode's own depth.
        const double level = 1.0 / PixelLayouts::MaxValue(picture.layout);
        double worstColour = 0.0;
        double worstAlpha = 0.0;
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                const std::uint16_t* s =
                    &expected.samples[(static_cast<std::size_t>(y) * expected.width + x) * 4];
                const double wantAlpha = s[3] / 65535.0;
                const double gotAlpha = alpha ? DecodedSample(picture, x, y, 3) : 1.0;
                worstAlpha = std::max(worstAlpha, std::abs(wantAlpha - gotAlpha));
                for (int c = 0; c < 3; ++c) {
                    const double want = Displayed(s[c] / 65535.0, expected.fileGamma) * wantAlpha;
                    const double got = DecodedSample(picture, x, y, 2 - c) * gotAlpha;
                    worstColour = std::max(worstColour, std::abs(want - got));
                }
            }
        }
        EXPECT_LE(worstAlpha, level / 2 + 1e-9) << "alpha, in levels: " << worstAlpha / level;
        EXPECT_LE(worstColour, level + 1e-9) << "colour, in levels: " << worstColour / level;
        ++compared;
    }
    EXPECT_GT(compared, 140);
}

}  // namespace
