#include "CRenderView.h"

#include <cmath>
#include <vector>

#include "CColourOnlyDraw.h"
#include "CFrameLine.h"
#include "CGLFont.h"
#include "CGLTexture.h"
#include "CTexelGrid.h"
#include "IFragmentProgram.h"
#include "IMinifyingFilter.h"
#include "IViewColour.h"
#include "PixelFill.h"
#include "QuadTable.h"
#include "RegionGeometry.h"
#include "TileLayout.h"

CRenderView::~CRenderView() {
    if (m_bOwnsShader && m_pShader != nullptr) {
        delete m_pShader;
        m_pShader = nullptr;
    }
    delete m_pLabel;
    m_pLabel = nullptr;
    delete m_pPrefilter;
    m_pPrefilter = nullptr;
}

void CRenderView::SetPrefilter(IMinifyingFilter* filter, GLint minFilter) {
    if (filter != m_pPrefilter) {
        delete m_pPrefilter;
    }
    m_pPrefilter = filter;
    m_nMinFilter = minFilter;
}

void CRenderView::SetViewport(int x, int y, int width, int height) {
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
}

void CRenderView::SetImage(CGLTexture* texture, int imageWidth, int imageHeight, GLint magFilter) {
    m_pTexture = texture;
    m_nImageWidth = imageWidth;
    m_nImageHeight = imageHeight;
    m_nMagFilter = magFilter;
}

void CRenderView::SetShader(IFragmentProgram* shader, bool owns) {
    m_pShader = shader;
    m_bOwnsShader = owns;
    m_bProgramSkipped = false;
}

void CRenderView::SetQuad(const QuadTable* quad) {
    m_pQuad = quad;
}

void CRenderView::SetLabel(CGLText* label) {
    if (label != m_pLabel) {
        delete m_pLabel;
    }
    m_pLabel = label;
}

PixelRect CRenderView::ScaledViewport(double sx, double sy) const {
    const auto scaled = [](int value, double scale) {
        return static_cast<int>(std::lround(value * scale));
    };
    const int x0 = scaled(m_nX, sx);
    const int y0 = scaled(m_nY, sy);
    return {x0, y0, scaled(m_nX + m_nWidth, sx) - x0, scaled(m_nY + m_nHeight, sy) - y0};
}

int CRenderView::SetScaledViewport(double sx, double sy, int& width, int& height,
                                   int* bottom) const {
    const PixelRect place = ScaledViewport(sx, sy);
    width = place.width;
    height = place.height;
    glViewport(place.x, place.y, width, height);
    if (bottom != nullptr) {
        *bottom = place.y;
    }
    return place.x;
}

void CRenderView::DrawFrameLineAndLabel() {
    if (m_bFrameLine) {
        CFrameLine::Draw();
    }
    glColor3f(1.0f, 1.0f, 1.0f);
    if (m_pLabel != nullptr) {
        m_pLabel->Draw();
    }
}

bool CRenderView::HasOverlays() const {
    return (m_bGrid || m_bCrossHair) && !m_bShaderFailed;
}

void CRenderView::DrawOverlays(double sx, double sy) {
    if (!HasOverlays()) {
        return;
    }
    int width = 0;
    int height = 0;
    SetScaledViewport(sx, sy, width, height);
    glDisable(GL_TEXTURE_2D);
    if (m_bGrid) {
        CTexelGrid::Draw(m_pQuad->Corner(1).s, m_pQuad->Corner(1).t, m_pQuad->Corner(2).s,
                         m_pQuad->Corner(0).t, width, height, m_nImageWidth, m_nImageHeight);
    }
    if (m_bCrossHair) {
        DrawCrossHair(width, height);
    }
    // The frame line and the label stay on top of whatever was drawn over the picture.
    DrawFrameLineAndLabel();
}

void CRenderView::Draw(double sx, double sy) {
    int width = 0;
    int height = 0;
    int bottom = 0;
    const int left = SetScaledViewport(sx, sy, width, height, &bottom);
    // The texture holds a transparent picture premultiplied, so every method's result is colour
    // already weighted by coverage: it goes over the background as it is.
    const bool transparent = m_pBackdrop != nullptr && m_pBackdrop->pictureHasAlpha;
    if (transparent) {
        glDisable(GL_TEXTURE_2D);
        const CColourOnlyDraw colourOnly;
        FillBackground(m_pBackdrop->background, width, height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    // A picture in tiles (and a texture drawn as stored) is drawn as it is stored: linear light and
    // clipping work on a picture in one texture.
    const bool tiled = m_pTexture != nullptr && m_pTexture->IsTiled();
    IViewColour* const stages = tiled || m_bAsStored ? nullptr : m_pColour;
    const ColourSettings colour = stages != nullptr ? stages->Settings() : ColourSettings{};
    // A minified view with the prefilter on is drawn by the prefilter's own passes, which do not
    // decode: they read the decoded copy (or the sRGB texture decoding), or filter a copy of the
    // picture on the CPU that decodes it there. Their last pass encodes, as a shader's does.
    const bool widened = m_pShader != nullptr && m_pPrefilter != nullptr && !tiled &&
                         m_pPrefilter->WillDraw(*m_pQuad, m_nImageWidth, m_nImageHeight);
    // Linear light: the filters read a copy of the picture decoded once, where the driver can make
    // one; a program that fetches few texels decodes them itself, as every program does without
    // the copy; without both, the fixed-function filters read the sRGB texture decoding before it
    // filters.
    const bool ownDecoding = m_pShader != nullptr && !widened && m_pShader->DecodesCheaply();
    const GLuint linearPicture =
        colour.linearLight && m_pTexture != nullptr && !ownDecoding
            ? stages->LinearPicture(*m_pTexture, m_nImageWidth, m_nImageHeight)
            : 0;
    const GLuint picture =
        linearPicture != 0 ? linearPicture : (m_pTexture != nullptr ? m_pTexture->Name() : 0);
    const bool textureDecodes = colour.linearLight && m_pTexture != nullptr &&
                                (m_pShader == nullptr || widened) && linearPicture == 0;
    if (textureDecodes) {
        m_pTexture->SetSrgbDecode(true);
    }
    if (m_pShader != nullptr) {
        m_pShader->SetShaderDecode(colour.linearLight && linearPicture == 0);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_nMagFilter);
    if (stages != nullptr) {
        // The prefilter's passes encode their own result in linear light, as the shaders do.
        stages->BeginPicture(m_pShader != nullptr, left, bottom, width, height);
    }
    bool failed = false;
    m_bProgramSkipped = false;
    if (tiled) {
        failed = !DrawTiles(left, bottom, width, height);
    } else if (m_pShader != nullptr) {
        // The shaders fetch single texels and never want the minification filter; with both
        // filters nearest the driver need not work out a level of detail for every fetch.
        // The overview's linear minification comes back right after.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        // The prefilter draws with programs of its own (and may filter a copy of the picture on
        // the CPU, decoding it itself in linear light); the method's program is built only for a
        // view the prefilter does not draw.
        const PictureCopySource copy{m_pTexture->Name(), m_pTexture->ContentId(),
                                     colour.linearLight, m_pTexture->Texels()};
        m_pShader->SetPictureCopy(copy);
        const bool prefiltered =
            widened &&
            m_pPrefilter->DrawMinified(*m_pQuad, picture, m_nImageWidth, m_nImageHeight, copy);
        m_bProgramSkipped = prefiltered;
        if (!prefiltered) {
            m_pShader->LinkProgram();
            if (m_pShader->IsUsable()) {
                m_pShader->SetTexture("ImageTexture", picture);
                m_pShader->SetParam("fWidth", static_cast<float>(m_nImageWidth));
                m_pShader->SetParam("fHeight", static_cast<float>(m_nImageHeight));
                m_pShader->SetParam("fEncodeSrgb", colour.linearLight ? 1.0f : 0.0f);
                m_pShader->DrawQuad(*m_pQuad);
            } else {
                failed = true;
            }
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_pShader->DisableShader();
    } else if (m_nMinFilter != GL_LINEAR && Minifies(width, height) &&
               m_pTexture->EnsureMipmaps()) {
        // The way a GL application shrinks a picture: the driver picks the mipmap levels (of the
        // sRGB texture decoding, in linear light).
        if (colour.linearLight) {
            m_pTexture->SetSrgbDecode(true);
        }
        m_pTexture->BindTexture();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_nMinFilter);
        {
            const CColourOnlyDraw colourOnly;
            m_pQuad->DrawQuad(GL_QUADS);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (colour.linearLight && !textureDecodes) {
            m_pTexture->SetSrgbDecode(false);
        }
    } else {
        glBindTexture(GL_TEXTURE_2D, picture);
        const CColourOnlyDraw colourOnly;
        m_pQuad->DrawQuad(GL_QUADS);
    }
    if (stages != nullptr) {
        const PixelSpan columns =
            RegionGeometry::InsideSpan(m_pQuad->Corner(1).s, m_pQuad->Corner(2).s, width);
        const PixelSpan rows =
            RegionGeometry::InsideSpan(m_pQuad->Corner(1).t, m_pQuad->Corner(0).t, height);
        stages->EndPicture(columns.begin, rows.begin, columns.end, rows.end);
    }
    if (textureDecodes) {
        m_pTexture->SetSrgbDecode(false);
    }
    if (linearPicture != 0) {
        // What follows (the overview, the next tile) expects the picture bound.
        glBindTexture(GL_TEXTURE_2D, m_pTexture->Name());
    }
    glDisable(GL_TEXTURE_2D);
    if (transparent) {
        glDisable(GL_BLEND);
    }
    m_bShaderFailed = failed;
    if (failed) {
        const CColourOnlyDraw colourOnly;
        DrawFailureNotice();
    } else {
        const CColourOnlyDraw colourOnly;
        DrawOutsidePicture(width, height);
    }
    DrawFrameLineAndLabel();
}

bool CRenderView::DrawTiles(int left, int bottom, int width, int height) {
    // Each tile draws the view pixels whose base texel lies in its core, all their taps being in
    // that tile; the quad's coordinates are the same points of the picture, measured in the tile.
    const TileLayout& layout = m_pTexture->Layout();
    const QuadVertex& lowerLeft = m_pQuad->Corner(1);
    const std::vector<TileLayout::Span> columns = TileLayout::ViewSpans(
        layout.ColumnCores(), lowerLeft.s, m_pQuad->Corner(2).s, width, layout.Width());
    const std::vector<TileLayout::Span> rows = TileLayout::ViewSpans(
        layout.RowCores(), lowerLeft.t, m_pQuad->Corner(0).t, height, layout.Height());
    bool usable = true;
    if (m_pShader != nullptr) {
        // A tile is not the picture a copy could be read from.
        m_pShader->SetPictureCopy({});
        m_pShader->LinkProgram();
        usable = m_pShader->IsUsable();
    }
    glEnable(GL_SCISSOR_TEST);
    for (std::size_t j = 0; j < rows.size() && usable; ++j) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].Length() <= 0 || rows[j].Length() <= 0) {
                continue;
            }
            glScissor(left + columns[i].begin, bottom + rows[j].begin, columns[i].Length(),
                      rows[j].Length());
            const TileLayout::Span& tileColumns = layout.Columns()[i];
            const TileLayout::Span& tileRows = layout.Rows()[j];
            QuadTable inTile;
            for (int corner = 0; corner < 4; ++corner) {
                const QuadVertex& v = m_pQuad->Corner(corner);
                inTile.SetCorner(
                    corner, v.x, v.y, v.z,
                    static_cast<float>((double(v.s) * layout.Width() - tileColumns.begin) /
                                       tileColumns.Length()),
                    static_cast<float>((double(v.t) * layout.Height() - tileRows.begin) /
                                       tileRows.Length()));
            }
            const GLuint tile = m_pTexture->TileName(static_cast<int>(i), static_cast<int>(j));
            glBindTexture(GL_TEXTURE_2D, tile);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, m_nMagFilter);
            if (m_pShader != nullptr) {
                m_pShader->SetTexture("ImageTexture", tile);
                m_pShader->SetParam("fWidth", static_cast<float>(tileColumns.Length()));
                m_pShader->SetParam("fHeight", static_cast<float>(tileRows.Length()));
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                m_pShader->DrawQuad(inTile);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            } else {
                const CColourOnlyDraw colourOnly;
                inTile.DrawQuad(GL_QUADS);
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    if (m_pShader != nullptr) {
        m_pShader->DisableShader();
    }
    return usable;
}

bool CRenderView::Minifies(int width, int height) const {
    return RegionGeometry::Minifies(RegionGeometry::TexelsPerPixel(
               m_pQuad->Corner(1).s, m_pQuad->Corner(2).s, m_nImageWidth, width)) ||
           RegionGeometry::Minifies(RegionGeometry::TexelsPerPixel(
               m_pQuad->Corner(1).t, m_pQuad->Corner(0).t, m_nImageHeight, height));
}

void CRenderView::DrawOutsidePicture(int width, int height) {
    // Where the region reaches past the picture, the taps would repeat the edge texels; the view
    // shows plain grey there instead. The pixels are the ones whose sample lies outside, worked
    // out as the rasteriser interpolates the quad's coordinates.
    const QuadVertex& lowerLeft = m_pQuad->Corner(1);
    const QuadVertex& lowerRight = m_pQuad->Corner(2);
    const QuadVertex& upperLeft = m_pQuad->Corner(0);
    const PixelSpan columns = RegionGeometry::InsideSpan(lowerLeft.s, lowerRight.s, width);
    const PixelSpan rows = RegionGeometry::InsideSpan(lowerLeft.t, upperLeft.t, height);
    if (columns.begin == 0 && columns.end == width && rows.begin == 0 && rows.end == height) {
        return;
    }
    glColor3f(kOutsideGrey, kOutsideGrey, kOutsideGrey);
    FillViewportPixels(0, 0, columns.begin, height, width, height);
    FillViewportPixels(columns.end, 0, width, height, width, height);
    FillViewportPixels(columns.begin, 0, columns.end, rows.begin, width, height);
    FillViewportPixels(columns.begin, rows.end, columns.end, height, width, height);
}

void CRenderView::SetCrossHair(bool shown, float s, float t) {
    m_bCrossHair = shown;
    m_fCrossHairS = s;
    m_fCrossHairT = t;
}

void CRenderView::DrawCrossHair(int width, int height) {
    // The pixel whose sample is nearest the marked point: the same picture point in every tile.
    const double sLow = m_pQuad->Corner(1).s;
    const double sHigh = m_pQuad->Corner(2).s;
    const double tLow = m_pQuad->Corner(1).t;
    const double tHigh = m_pQuad->Corner(0).t;
    if (sHigh <= sLow || tHigh <= tLow) {
        return;
    }
    const int x = static_cast<int>(std::floor((m_fCrossHairS - sLow) / (sHigh - sLow) * width));
    const int y = static_cast<int>(std::floor((m_fCrossHairT - tLow) / (tHigh - tLow) * height));
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return;
    }
    // Arms of 6 pixels, a gap over the pixel itself so it stays visible; dark with a light rim
    // so it reads on any picture.
    constexpr int kArm = 6;
    constexpr int kGap = 2;
    const auto arms = [&](int widen) {
        FillViewportPixels(x - kGap - kArm, y - widen, x - kGap, y + 1 + widen, width, height);
        FillViewportPixels(x + 1 + kGap, y - widen, x + 1 + kGap + kArm, y + 1 + widen, width,
                           height);
        FillViewportPixels(x - widen, y - kGap - kArm, x + 1 + widen, y - kGap, width, height);
        FillViewportPixels(x - widen, y + 1 + kGap, x + 1 + widen, y + 1 + kGap + kArm, width,
                           height);
    };
    glColor3f(1.0f, 1.0f, 1.0f);
    arms(1);
    glColor3f(0.85f, 0.0f, 0.0f);
    arms(0);
    glColor3f(1.0f, 1.0f, 1.0f);
}

void CRenderView::DrawFailureNotice() {
    // A method whose program does not work must never pass for a working one: the tile is
    // filled dark red and says so, instead of showing fixed-function texturing.
    glColor3f(0.35f, 0.0f, 0.0f);
    glBegin(GL_QUADS);
    glVertex2f(-1.0f, 1.0f);
    glVertex2f(-1.0f, -1.0f);
    glVertex2f(1.0f, -1.0f);
    glVertex2f(1.0f, 1.0f);
    glEnd();
    if (m_pNoticeFont != nullptr) {
        glColor3f(1.0f, 1.0f, 1.0f);
        m_pNoticeFont->PrintTextAt(-0.9, 0.1, u"SHADER FAILED");
        m_pNoticeFont->PrintTextAt(-0.9, -0.15, u"Right-click for the compiler's message");
    }
}
