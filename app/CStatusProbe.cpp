/*
 * Collects the figures of the status line into a StatusInfo: the region and scale from the
 * navigator and layout, then, for a pointer over a view, the texel from the texture and the pixel
 * from the frame. Snapshots of the state decide when that must be repeated. FrameDrawn records
 * what the frame shows, Describe records what it described, and IsStale compares the latter with
 * the present. Create has to come before a Describe that reads texels.
 */
#include "CStatusProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "CFrameBuffer.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CProbeReadout.h"
#include "CViewLayout.h"
#include "InterpolationType.h"
#include "RegionGeometry.h"
#include "TextureProbe.h"
#include "ZoomNavigator.h"

// A field added to State has to be added here too, or its change would leave the status line as it
// was. The zoom is compared exactly, so the smallest pan counts as a change. The comparisons of
// the optional snapshots rest on this operator.
bool CStatusProbe::State::operator==(const State& other) const {
    return zoom.x == other.zoom.x && zoom.y == other.zoom.y && zoom.width == other.zoom.width &&
           zoom.height == other.zoom.height && pictureWidth == other.pictureWidth &&
           pictureHeight == other.pictureHeight && texture == other.texture &&
           method == other.method && tiles == other.tiles && builds == other.builds &&
           allInOne == other.allInOne && compare == other.compare && prefilter == other.prefilter;
}

// Only references are kept: the setup, texture, layout and navigator must outlive the probe.
CStatusProbe::CStatusProbe(CGLSetup& setup, const CGLTexture& texture, const CViewLayout& layout,
                           const ZoomNavigator& navigator)
    : m_GLSetup(setup), m_Texture(texture), m_Layout(layout), m_Navigator(navigator) {}

bool CStatusProbe::Create() {
    return m_Reader.Create([this](const char* name) { return m_GLSetup.GetProcAddress(name); });
}

void CStatusProbe::Delete() {
    m_Reader.Delete();
}

// Copies the values, because the navigator and the layout change in place and a reference would
// always equal itself.
CStatusProbe::State CStatusProbe::Current() const {
    State state;
    state.zoom = m_Navigator.Zoom();
    state.pictureWidth = m_Navigator.Geometry().PictureWidth();
    state.pictureHeight = m_Navigator.Geometry().PictureHeight();
    state.texture = m_Texture.Name();
    state.method = m_Layout.Method();
    state.tiles = m_Layout.Tiles();
    state.builds = m_Layout.BuildCount();
    state.allInOne = m_Layout.IsAllInOne();
    state.compare = m_Layout.Compare();
    state.prefilter = m_Layout.Prefilter();
    return state;
}

// Belongs right after the drawing: if the state changed in between, the snapshot would credit the
// frame with a view it does not show.
void CStatusProbe::FrameDrawn() {
    m_Drawn = Current();
}

// Stale before the first Describe, as the flag starts true and m_Described is empty.
bool CStatusProbe::IsStale() const {
    return m_bDescribedFromOldFrame || m_Described != Current() || m_DescribedPointer != m_Pointer;
}

// Works from what is always known to what needs reading back, and returns early with the remaining
// fields at their defaults. The snapshots are taken first, so an early return counts as a
// description too.
StatusInfo CStatusProbe::Describe() {
    m_Described = Current();
    m_DescribedPointer = m_Pointer;
    // After a zoom that is not yet drawn, m_Drawn is the old state and m_Described the new one, so
    // the pixel read below belongs to the old view. The flag keeps IsStale true until a Describe
    // that follows FrameDrawn.
    m_bDescribedFromOldFrame = m_Drawn != m_Described;

    const ZoomWindow& zoom = m_Navigator.Zoom();
    const RegionGeometry& geometry = m_Navigator.Geometry();
    StatusInfo info;
    info.pixelsPerTexel = geometry.PixelsPerTexel(zoom);
    const CTexelProbe::Region region =
        CTexelProbe::RegionInPixels(zoom, geometry.PictureWidth(), geometry.PictureHeight());
    info.left = region.left;
    info.top = region.top;
    info.width = region.width;
    info.height = region.height;
    // What one pixel of the views spans: All In One's tiles are smaller than the main view,
    // which a comparison fills whatever the layout.
    const float right = static_cast<float>(static_cast<double>(zoom.x) + zoom.width);
    const float top = static_cast<float>(static_cast<double>(zoom.y) + zoom.height);
    const bool main = m_Layout.IsComparing();
    // The axis that shrinks more decides: 2 texels per pixel across and 1 down count as 2.
    info.minification = std::max(
        RegionGeometry::TexelsPerPixel(zoom.x, right, geometry.PictureWidth(),
                                       main ? geometry.ViewWidth() : m_Layout.TileWidth()),
        RegionGeometry::TexelsPerPixel(zoom.y, top, geometry.PictureHeight(),
                                       main ? geometry.ViewHeight() : m_Layout.TileHeight()));
    info.prefiltered = m_Layout.Prefilter();
    // Without a pointer only the region is told. What follows dereferences m_Pointer,
    // DescribeViewAlpha included.
    if (!m_Pointer) {
        return info;
    }
    const ProbePoint point = CTexelProbe::Under(m_Layout, m_Navigator, *m_Pointer);
    if (!point.overView) {
        return info;
    }
    info.overView = true;
    if (point.onFrame) {
        info.onFrame = true;
        return info;
    }
    if (const std::optional<MethodChoice> method = CTexelProbe::MethodAt(m_Layout, *m_Pointer)) {
        info.method = QString::fromStdString(method->Caption());
    }
    // A pointer beside the picture does not end the description: the view still has a pixel there,
    // so each texel read checks onPicture itself.
    info.onPicture = point.onPicture;
    info.column = point.column;
    // The user's row counts from the top; the reads below take textureRow instead.
    info.row = point.rowFromTop;
    // From here on the values come from GL and need the context.
    if (!m_GLSetup.MakeCurrent()) {
        return info;
    }
    CFrameBuffer* frame = m_GLSetup.Frame();
    // A 16-bit picture has a 16-bit frame; its texel and pixel are told to the last bit.
    info.wide = frame != nullptr && frame->ColourFormat() == GL_RGBA16;
    // For a wide picture with alpha the next step reads the texel again and replaces this result.
    if (point.onPicture && info.wide) {
        std::vector<CTexelReader::Rgb16> texel;
        info.texelKnown =
            m_Reader.ReadBlock16(m_Texture.Name(), point.column, point.textureRow, 1, 1, texel);
        // The vector is indexed only after a successful read.
        if (info.texelKnown) {
            info.texel = {texel[0][0], texel[0][1], texel[0][2]};
        }
    }
    if (point.onPicture && m_Layout.ViewBackdrop().pictureHasAlpha) {
        // The texture holds the colour premultiplied; the user's texel is the straight one.
        CTexelReader::Rgba16 texel{};
        info.alpha = true;
        info.texelKnown = m_Reader.ReadRgba16(m_Texture, point.column, point.textureRow, texel);
        if (info.texelKnown) {
            info.texel = CStatusText::Straight(texel, info.wide ? 65535 : 255, &info.texelAlpha);
        }
    } else if (point.onPicture && !info.wide) {
        CTexelReader::Rgb texel{};
        info.texelKnown = m_Reader.Read(m_Texture, point.column, point.textureRow, texel);
        info.texel = {texel[0], texel[1], texel[2]};
    }
    if (frame != nullptr && info.wide) {
        // Three channels of two bytes make 6 bytes; the four elements also hold a row padded to 8.
        // Blue comes first, so the order is reversed for info.view.
        std::uint16_t bgr[4] = {};
        info.viewKnown = frame->ReadBgr16(point.frameX, point.frameY, 1, 1,
                                          reinterpret_cast<std::uint8_t*>(bgr));
        info.view = {bgr[2], bgr[1], bgr[0]};
    } else if (frame != nullptr) {
        std::uint8_t bgr[4] = {};
        info.viewKnown = frame->ReadBgr(point.frameX, point.frameY, 1, 1, bgr);
        info.view = {bgr[2], bgr[1], bgr[0]};
    }
    // The alpha is printed after the view's colour, so it is worked out only when that colour was
    // read.
    if (info.viewKnown && point.onPicture && m_Layout.ViewBackdrop().pictureHasAlpha) {
        DescribeViewAlpha(point, info);
    }
    return info;
}

// Called at the end of Describe, with the pointer set and the context current. If no method is
// shown there or the probe gives no alpha, viewAlphaKnown is left alone and the line omits the
// figure.
void CStatusProbe::DescribeViewAlpha(const ProbePoint& point, StatusInfo& info) {
    // The frame holds the view over its background; the view's own alpha is the CPU's, the
    // method run on the texels' alpha at this one pixel.
    const std::optional<MethodChoice> method = CProbeReadout::ShownAt(m_Layout, *m_Pointer);
    if (!method) {
        return;
    }
    const RegionGeometry& geometry = m_Navigator.Geometry();
    const CViewProbe probe = TextureProbe::Of(m_Reader, m_Texture, geometry.PictureWidth(),
                                              geometry.PictureHeight(), info.wide, true);
    // tileY is turned over for the probe: in a tile 600 pixels high, 0 becomes 599. One method is
    // asked for, so the first reading is the one wanted.
    const std::vector<ProbeReading> readings = probe.Explain(
        {*method}, m_Navigator.Zoom(), point.tileWidth, point.tileHeight, point.tileX,
        point.tileHeight - 1 - point.tileY, m_Layout.Prefilter(), m_Layout.Colour().linearLight);
    if (readings.empty() || !readings.front().viewAlpha) {
        return;
    }
    info.viewAlphaKnown = true;
    // The fraction is scaled to the picture's depth and rounded: 0.5 gives 128 of 255, or 32768 of
    // 65535.
    info.viewAlpha =
        static_cast<int>(std::lround(*readings.front().viewAlpha * (info.wide ? 65535 : 255)));
}
