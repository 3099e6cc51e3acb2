#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "GLHeaders.h"

class CGLFont;
class CGLTexture;
class CRenderView;
class IFragmentProgram;
class QuadTable;

// The choice of method and of layout: the single 800 x 600 view, or all seven methods side by
// side in 266 x 200 tiles. Owns the tiles and, in the single view, the current method's program.
// Everything that touches the driver comes in through the hooks, so tests can drive it bare.
class CViewLayout {
public:
    struct Hooks {
        // Builds a program from a shader resource number; never null.
        std::function<IFragmentProgram*(int resource)> createShader;
        // Sets the texture's magnification filter.
        std::function<void(GLint filter)> setTextureFilter;
        // Tells the curve plot which kernel to show.
        std::function<void(int type)> setCurveType;
    };

    CViewLayout(Hooks hooks, CGLTexture* texture, const QuadTable* zoomQuad, CGLFont* font);
    ~CViewLayout();
    CViewLayout(const CViewLayout&) = delete;
    CViewLayout& operator=(const CViewLayout&) = delete;

    // A click on one of the eight method buttons, 1001 to 1008. Clicking the selected button
    // again builds its program anew.
    void OnInterpolationType(unsigned buttonId);
    void CreateSingleView();
    void CreateAllInOneViews();
    // A new picture's size: the single view takes it at once; the side-by-side tiles are rebuilt.
    void SetImageSize(int width, int height);
    // A new picture is in the texture: its magnification filter goes back to what the method
    // needs (a fresh texture starts linear), and the views take the new size.
    void OnPictureLoaded(int width, int height);
    // Deletes every tile, then the current program: the first steps of shutting down.
    void DeleteViews();
    void DeleteCurrentShader();

    // The compiler's or linker's messages of the tiles whose programs do not work, else empty.
    QString ShaderFailures() const;

    bool IsAllInOne() const { return m_Views.size() > 1; }
    // The texel grid over every tile, now and in every layout built later.
    void SetGrid(bool shown);
    bool ShowsGrid() const { return m_bGrid; }
    // The pinned probe's cross-hair at picture point (s, t) in every tile, or none.
    void SetCrossHair(bool shown, float s = 0.0f, float t = 0.0f);
    // The tile under render-area pixel (px, py), y downward, or null.
    const CRenderView* ViewAt(int px, int py) const;
    // The size of one tile of the current layout, for an 800 x 600 main view.
    int TileWidth() const;
    int TileHeight() const;
    int InterpolationType() const { return m_nInterpolationType; }
    GLint MagFilter() const { return m_nMagFilter; }
    IFragmentProgram* CurrentShader() const { return m_pShader; }
    const std::vector<CRenderView*>& Views() const { return m_Views; }
    int ImageWidth() const { return m_nImageWidth; }
    int ImageHeight() const { return m_nImageHeight; }
    void SetMagFilter(GLint filter) { m_nMagFilter = filter; }
    // How many times the tiles have been built, so a rebuild can be told from none.
    int BuildCount() const { return m_nBuildCount; }

private:
    Hooks m_Hooks;
    CGLTexture* m_pTexture;
    const QuadTable* m_pZoomQuad;
    CGLFont* m_pFont;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nInterpolationType = 1;
    GLint m_nMagFilter = GL_LINEAR;
    IFragmentProgram* m_pShader = nullptr;
    std::vector<CRenderView*> m_Views;
    int m_nBuildCount = 0;
    bool m_bGrid = false;
    bool m_bCrossHair = false;
    float m_fCrossHairS = 0.0f;
    float m_fCrossHairT = 0.0f;
};
