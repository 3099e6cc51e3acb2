#include "CPictureLoader.h"

#include <QFileInfo>

#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CImageLoadJob.h"
#include "CProgressiveDecode.h"
#include "CTextureBands.h"
#include "Notice.h"
#include "PictureMessage.h"
#include "PictureTexture.h"
#include "PictureTextureFormat.h"
#include "TestChart.h"

namespace {

constexpr char kBuiltInName[] = "Test chart";
constexpr std::uint16_t kBuiltInResource = 129;

// Takes the bands with the window's context current: the events between them may have drawn.
class CurrentBands : public IBandReceiver {
public:
    CurrentBands(CGLSetup& setup, CTextureBands& bands) : m_Setup(setup), m_Bands(bands) {}
    bool Start(std::int32_t width, std::int32_t height) override {
        m_Setup.MakeCurrent();
        return m_Bands.Start(width, height);
    }
    bool Band(std::int32_t bottomRow, std::int32_t rows, const std::uint8_t* pixels) override {
        m_Setup.MakeCurrent();
        return m_Bands.Band(bottomRow, rows, pixels);
    }
    void Discard() override {
        m_Setup.MakeCurrent();
        m_Bands.Discard();
    }

private:
    CGLSetup& m_Setup;
    CTextureBands& m_Bands;
};

ImageLoadLimits WindowLimits(std::function<int(std::int32_t, std::int32_t)> draftReduction) {
    ImageLoadLimits limits;
    // Pictures past the driver's largest texture are held in tiles.
    limits.maxSide = CGLTexture::kLargestPictureSide;
    limits.maxPixels = CGLTexture::WholeDecodePixels();
    limits.bytesPerPixel = CGLTexture::kWholeDecodeBytesPerPixel;
    limits.draftReduction = std::move(draftReduction);
    return limits;
}

}  // namespace

CPictureLoader::CPictureLoader(QWidget* window, CGLSetup& setup, CGLTexture& texture)
    : m_pWindow(window), m_GLSetup(setup), m_Texture(texture) {}

CPictureLoader::~CPictureLoader() = default;

void CPictureLoader::LoadBuiltIn() {
    CImageIO io([this](const QString& text) { ShowNotice(m_pWindow, text); });
    std::unique_ptr<std::uint8_t[]> pixels;
    io.LoadBmpResource(kBuiltInResource, m_nWidth, m_nHeight, pixels, false);
    m_Texture.CreateTexture(m_nWidth, m_nHeight, pixels.get(), GL_BGR,
                            PictureTextureFormat::Internal());
    m_Layout = PixelLayout::Bgr8;
    m_Name = QString::fromLatin1(kBuiltInName);
    m_bBuiltInDeferred = false;
}

void CPictureLoader::NameBuiltIn() {
    // The chart's own size, without unpacking it.
    m_nWidth = TestChart::kWidth;
    m_nHeight = TestChart::kHeight;
    m_Layout = PixelLayout::Bgr8;
    m_Name = QString::fromLatin1(kBuiltInName);
    m_bBuiltInDeferred = true;
}

void CPictureLoader::EnsureBuiltIn() {
    if (m_bBuiltInDeferred) {
        m_GLSetup.MakeCurrent();
        LoadBuiltIn();
    }
}

void CPictureLoader::Notify(const QString& text) {
    EnsureBuiltIn();
    ShowNotice(m_pWindow, text);
}

void CPictureLoader::Prefetch(const NativePath& file) {
    m_pPrefetch = std::make_unique<CImageLoadJob>(file, WindowLimits({}), CImageLoadJob::Bands{});
    m_PrefetchFile = file;
}

CPictureLoader::Outcome CPictureLoader::Load(
    const NativePath& file, const LoadedHandler& loaded,
    std::function<int(std::int32_t, std::int32_t)> draftReduction) {
    const Outcome outcome = Decode(file, loaded, std::move(draftReduction));
    if (outcome == Outcome::Cancelled) {
        EnsureBuiltIn();
    }
    return outcome;
}

CPictureLoader::Outcome CPictureLoader::Decode(
    const NativePath& file, const LoadedHandler& loaded,
    std::function<int(std::int32_t, std::int32_t)> draftReduction) {
    // What the messages and the title call the file.
    const QString path = file.Display();
    m_GLSetup.MakeCurrent();
    // A decode started before the window had a context is taken where it fits this load.
    std::unique_ptr<CImageLoadJob> job = std::move(m_pPrefetch);
    if (job && (draftReduction || file.bytes != m_PrefetchFile.bytes)) {
        job.reset();
    }
    if (!job) {
        job = std::make_unique<CImageLoadJob>(file, WindowLimits(std::move(draftReduction)),
                                              CImageLoadJob::Bands{});
    }
    // The new texture is built beside the one on screen while the file decodes; any left over
    // goes with the context current.
    CTextureBands bands;
    if (m_OverviewPlace) {
        const auto [width, height] = m_OverviewPlace();
        bands.SetOverviewPlace(width, height);
    }
    bands.KeepTexels(m_KeepsTexels && m_KeepsTexels());
    CurrentBands current(m_GLSetup, bands);
    struct Release {
        CGLSetup& setup;
        CTextureBands& bands;
        ~Release() {
            setup.MakeCurrent();
            bands.Discard();
        }
    } release{m_GLSetup, bands};
    CProgressiveDecode::Outcome outcome = CProgressiveDecode::Run(m_pWindow, file, *job, &current);
    if (outcome.cancelled) {
        return Outcome::Cancelled;
    }
    m_GLSetup.MakeCurrent();
    LoadStatus status = outcome.result.status;
    if (bands.Refused()) {
        // Refused from the header's size, as a decoder of the whole picture refuses it.
        const QString format = status.format;
        status = bands.Refusal();
        status.format = format;
        Notify(PictureMessage::Text(status, path));
        return Outcome::Failed;
    }
    if (status.Loaded() && outcome.result.banded) {
        const int width = bands.Width();
        const int height = bands.Height();
        if (!bands.ReplaceInto(m_Texture)) {
            status.failure = LoadFailure::TextureRefused;
            status.width = width;
            status.height = height;
            Notify(PictureMessage::Text(status, path));
            return Outcome::Failed;
        }
        return Shown(width, height, PixelLayout::Bgr8, path, status, loaded);
    }
    ImageBuffer& picture = outcome.result.buffer;
    const int width = picture.width;
    const int height = picture.height;
    if (!status.Loaded() || !picture.pixels) {
        // The status says why; a picture the driver could never hold was refused from its
        // header, before decoding.
        if (status.Loaded()) {
            status.failure = LoadFailure::NoMemory;
        }
        Notify(PictureMessage::Text(status, path));
        return Outcome::Failed;
    }
    m_GLSetup.MakeCurrent();
    // A picture the driver refuses must not cost the one on screen.
    const bool uploaded = PictureTexture::Replace(m_Texture, picture);
    picture.pixels.reset();
    if (!uploaded) {
        // A picture in tiles may find the memory gone that its tiles need.
        status.failure = CGLTexture::FitsMemory(width, height) ? LoadFailure::TextureRefused
                                                               : LoadFailure::NoMemory;
        status.width = width;
        status.height = height;
        Notify(PictureMessage::Text(status, path));
        return Outcome::Failed;
    }
    return Shown(width, height, picture.layout, path, status, loaded);
}

CPictureLoader::Outcome CPictureLoader::Shown(int width, int height, PixelLayout layout,
                                              const QString& path, const LoadStatus& status,
                                              const LoadedHandler& loaded) {
    m_nWidth = width;
    m_nHeight = height;
    m_Layout = layout;
    m_bBuiltInDeferred = false;
    // A 16-bit picture's views keep its 16 bits up to the read-back.
    m_GLSetup.MakeCurrent();
    m_GLSetup.SetFrameFormat(PixelLayouts::IsWide(layout) ? GL_RGBA16 : GL_RGBA8);
    m_SaveBaseName = QFileInfo(path).completeBaseName();
    m_Name = QFileInfo(path).fileName();
    loaded(width, height);
    // A damaged picture stays on screen; the notice says what is wrong with it.
    const QString warning = PictureMessage::Text(status, path);
    if (!warning.isEmpty()) {
        Notify(warning);
    }
    return Outcome::Loaded;
}
