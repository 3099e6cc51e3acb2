#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "CImageIO.h"

class CGLSetup;
class CGLTexture;
class CImageLoadJob;
class QWidget;

// Puts pictures into the window's texture: the built-in chart at start, and files decoded on a
// worker with progress. A picture the driver refuses never costs the one on screen; every failure
// and every damage found is told in a notice. Holds what the window says about the picture shown:
// its size, its name and the base name "Save Image" proposes.
class CPictureLoader {
public:
    enum class Outcome { Loaded, Cancelled, Failed };
    // Told of a new picture in the texture, before any warning about it is shown.
    using LoadedHandler = std::function<void(int width, int height)>;

    CPictureLoader(QWidget* window, CGLSetup& setup, CGLTexture& texture);
    ~CPictureLoader();

    // The built-in chart, into a fresh texture; with the context current.
    void LoadBuiltIn();
    // The chart's size and name only: its texture is made by the first failed or cancelled Load
    // (EnsureBuiltIn), as a start picture that loads never needs it.
    void NameBuiltIn();
    // Uploads the chart where NameBuiltIn left it out; with the context current.
    void EnsureBuiltIn();
    // Whether the chart named is not in the texture yet.
    bool BuiltInDeferred() const { return m_bBuiltInDeferred; }
    // The overview's place (width, height) in frame pixels, asked at every load: the overview's
    // copy of a picture it shrinks is made from the bands as they arrive.
    void SetOverviewPlace(std::function<std::pair<int, int>()> place) {
        m_OverviewPlace = std::move(place);
    }
    // Whether a picture loading now keeps its texels on the CPU beside the texture (for the
    // prefilter's CPU passes, which then read no texture back).
    void SetKeepsTexels(std::function<bool()> keeps) { m_KeepsTexels = std::move(keeps); }
    // Starts decoding `file` now, before there is a context, for the Load of the same file that
    // follows without a draft reduction.
    void Prefetch(const NativePath& file);
    // `draftReduction`, where set, may have a JPEG reduced while it decodes (ImageLoadLimits).
    Outcome Load(const NativePath& file, const LoadedHandler& loaded,
                 std::function<int(std::int32_t, std::int32_t)> draftReduction = {});

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // How the picture shown is held: with alpha or not, 8 or 16 bits a channel.
    PixelLayout Layout() const { return m_Layout; }
    // The file's name, or the chart's own.
    QString Name() const { return m_Name; }
    QString SaveBaseName() const { return m_SaveBaseName; }

private:
    // The new picture is in the texture: told, named, and warned about.
    Outcome Shown(int width, int height, PixelLayout layout, const QString& path,
                  const LoadStatus& status, const LoadedHandler& loaded);

    Outcome Decode(const NativePath& file, const LoadedHandler& loaded,
                   std::function<int(std::int32_t, std::int32_t)> draftReduction);
    // A failure is told with the chart in the texture at least.
    void Notify(const QString& text);

    QWidget* m_pWindow;
    CGLSetup& m_GLSetup;
    CGLTexture& m_Texture;
    std::unique_ptr<CImageLoadJob> m_pPrefetch;
    NativePath m_PrefetchFile;
    bool m_bBuiltInDeferred = false;
    std::function<std::pair<int, int>()> m_OverviewPlace;
    std::function<bool()> m_KeepsTexels;
    int m_nWidth = 0;
    int m_nHeight = 0;
    PixelLayout m_Layout = PixelLayout::Bgr8;
    QString m_Name;
    // The built-in chart saves under the program's name.
    QString m_SaveBaseName = QStringLiteral("Texelscope");
};
