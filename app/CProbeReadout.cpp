/*
 * Explains one render-area pixel by combining the layout, the navigator's zoom and texels read
 * through one reader. Read locates the pixel, chooses the methods to explain, has a probe compute
 * their readings, then reads the same pixel from the frame and attaches it to the reading of the
 * method that drew it. PointOf and PixelOf convert between pixels and picture points, which lets a
 * caller carry a point from one layout to another. Create hands the reader its GL function lookup.
 */
#include "CProbeReadout.h"

#include <algorithm>
#include <cmath>

#include <cstdint>

#include "CFrameBuffer.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CRenderView.h"
#include "CTexelProbe.h"
#include "CViewLayout.h"
#include "CViewProbe.h"
#include "InterpolationType.h"
#include "TextureProbe.h"
#include "ZoomNavigator.h"

// Only references are kept, so all four objects must outlive this one, and each call sees their
// present state.
CProbeReadout::CProbeReadout(CGLSetup& setup, const CGLTexture& texture, const CViewLayout& layout,
                             const ZoomNavigator& navigator)
    : m_GLSetup(setup), m_Texture(texture), m_Layout(layout), m_Navigator(navigator) {}

bool CProbeReadout::Create() {
    return m_Reader.Create([this](const char* name) { return m_GLSetup.GetProcAddress(name); });
}

void CProbeReadout::Delete() {
    m_Reader.Delete();
}

std::optional<std::pair<float, float>> CProbeReadout::PointOf(QPoint pixel) const {
    const ProbePoint point = CTexelProbe::Under(m_Layout, m_Navigator, pixel);
    if (!point.overView) {
        return std::nullopt;
    }
    return std::pair{point.s, point.t};
}

std::optional<QPoint> CProbeReadout::PixelOf(std::pair<float, float> point, QPoint near) const {
    const CRenderView* view = m_Layout.ViewAt(near.x(), near.y());
    // The fallback to the first view applies only outside a comparison; while comparing, a `near`
    // off the view gives no pixel.
    if (view == nullptr && !m_Layout.IsComparing() && !m_Layout.Views().empty()) {
        view = m_Layout.Views().front();
    }
    if (view == nullptr) {
        return std::nullopt;
    }
    const ZoomWindow& zoom = m_Navigator.Zoom();
    // Maps a picture coordinate to a pixel offset within the zoom window: value 0.5 with low 0.25,
    // size 0.5 and 400 pixels gives 0.25 / 0.5 * 400 = 200. A point outside the window is clamped
    // to the nearest edge pixel, 0 or 399 here.
    const auto along = [](float value, float low, float size, int pixels) {
        const double at = std::floor((double(value) - low) / size * pixels);
        return std::clamp(static_cast<int>(at), 0, pixels - 1);
    };
    // A comparison's view fills the main view, whatever the tiles.
    const PixelRect place = m_Layout.TileRect(*view);
    const int x = place.x + along(point.first, zoom.x, zoom.width, place.width);
    const int y = place.y + along(point.second, zoom.y, zoom.height, place.height);
    // The offsets count upward from the bottom, while the result counts downward: in a main view
    // 600 high, y = 0 becomes row 599.
    return QPoint(x, m_Layout.MainHeight() - 1 - y);
}

std::optional<MethodChoice> CProbeReadout::ShownAt(const CViewLayout& layout, QPoint pixel) {
    if (!layout.IsComparing()) {
        return CTexelProbe::MethodAt(layout, pixel);
    }
    const CompareSettings& compare = layout.Compare();
    if (compare.mode == CompareMode::Difference) {
        return std::nullopt;
    }
    // The divider's own column belongs to B: with the divider at 400, pixel 399 shows A and 400
    // shows B. Modes other than split and flicker fall through to A.
    const bool showsB = compare.mode == CompareMode::Split
                            ? pixel.x() >= layout.CompareDividerX()
                            : compare.mode == CompareMode::Flicker && compare.showingB;
    return showsB ? compare.methodB : compare.methodA;
}

CProbeReadout::Result CProbeReadout::Read(QPoint pixel) {
    Result result;
    const ProbePoint point = CTexelProbe::Under(m_Layout, m_Navigator, pixel);
    // A default result, with no method and no readings, stands for nothing found.
    if (!point.overView || m_GLSetup.Frame() == nullptr) {
        return result;
    }
    // This comes before any method is set, so a frame-line result carries the flag alone.
    if (point.onFrame) {
        result.frame = true;
        return result;
    }
    result.method = CTexelProbe::MethodAt(m_Layout, pixel);
    if (m_Layout.IsComparing()) {
        const CompareSettings& compare = m_Layout.Compare();
        result.methodA = compare.methodA;
        result.methodB = compare.methodB;
        // ShownAt returns none for a difference, so A is put in directly to give the panel a
        // method to explain.
        result.difference = compare.mode == CompareMode::Difference;
        // The difference view is explained as A's.
        result.method = result.difference ? compare.methodA : ShownAt(m_Layout, pixel);
    }
    const RegionGeometry& geometry = m_Navigator.Geometry();
    // A 16-bit picture's views have a 16-bit frame; it is explained with its 16 bits.
    const bool wide = m_GLSetup.Frame()->ColourFormat() == GL_RGBA16;
    CViewProbe probe = TextureProbe::Of(
        m_Reader, m_Texture, geometry.PictureWidth(), geometry.PictureHeight(), wide,
        m_Layout.ViewBackdrop().pictureHasAlpha, m_Layout.ViewBackdrop().background);
    probe.SetReference(m_Layout.Reference());
    // All In One's own tiles; else the seven, and the family kernels on screen after them.
    std::vector<MethodChoice> methods;
    // Keeps the first occurrence of each method, so the order of adding is the order of the
    // readings and a method shown in two places is explained once.
    const auto add = [&methods](const MethodChoice& method) {
        if (std::find(methods.begin(), methods.end(), method) == methods.end()) {
            methods.push_back(method);
        }
    };
    if (m_Layout.IsAllInOne() && !m_Layout.IsComparing()) {
        std::for_each(m_Layout.Tiles().begin(), m_Layout.Tiles().end(), add);
    } else {
        for (int method = 0; method < InterpolationType::kCount; ++method) {
            add(method);
        }
        // A shown method already among the numbered ones adds nothing; unset choices are skipped.
        for (const std::optional<MethodChoice>& shown :
             {result.method, result.methodA, result.methodB}) {
            if (shown) {
                add(*shown);
            }
        }
    }
    // The tile row is flipped, so in a tile 300 high, tileY 0 is passed as 299. The tile's size
    // and position go in here, whereas the frame read below uses the pixel's place in the whole
    // frame.
    result.readings = probe.Explain(methods, m_Navigator.Zoom(), point.tileWidth, point.tileHeight,
                                    point.tileX, point.tileHeight - 1 - point.tileY,
                                    m_Layout.Prefilter(), m_Layout.Colour().linearLight);
    // What is on screen is known only for the view's own method; the others are the CPU's.
    std::uint8_t pixelBytes[4] = {};
    std::uint16_t pixelSamples[4] = {};
    const bool read =
        wide ? m_GLSetup.Frame()->ReadBgr16(point.frameX, point.frameY, 1, 1,
                                            reinterpret_cast<std::uint8_t*>(pixelSamples))
             : m_GLSetup.Frame()->ReadBgr(point.frameX, point.frameY, 1, 1, pixelBytes);
    // When the frame can't be read the readings are dropped, but the method and comparison fields
    // set above remain in the result.
    if (!read) {
        result.readings.clear();
        return result;
    }
    // Both reads deliver blue first, so the indices run 2, 1, 0 to store red, green, blue. Wide
    // samples keep their 16-bit range, up to 65535, instead of 255.
    result.shown = wide ? std::array<int, 3>{pixelSamples[2], pixelSamples[1], pixelSamples[0]}
                        : std::array<int, 3>{pixelBytes[2], pixelBytes[1], pixelBytes[0]};
    // The readings' pixel is the one in the view (the tile), from its top-left corner.
    for (ProbeReading& reading : result.readings) {
        if (reading.method == result.method && !result.difference) {
            reading.rendered = result.shown;
        }
    }
    return result;
}
