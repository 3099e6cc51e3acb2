#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "CTextureTarget.h"
#include "ColourSettings.h"
#include "GLHeaders.h"
#include "IViewColour.h"

class CGLSLShader;

// Linear light and clipping for the view tiles (IViewColour).
//
// Linear light: the picture's sRGB texture decodes before every filter (the tile turns that on);
// a program encodes its own result. A fixed-function filter's result is drawn into an sRGB
// texture with GL_FRAMEBUFFER_SRGB on, which encodes as it writes, and copied into the frame
// byte for byte (that texture's decoding skipped), so the two OpenGL methods need no shaders.
//
// Clipping: a program's picture goes into a 32-bit float texture, where nothing is clamped (the
// fragment clamp is FIXED_ONLY by default), then a pass paints into the frame magenta where a
// channel lies above 1, cyan where one lies below 0 (kernels::ClipSide), the value elsewhere; an
// occlusion query counts the painted pixels of the picture. The fixed-function filters weigh
// texels with weights from 0 to 1 and cannot leave the range.
//
// GL objects are made on first use and go with Delete(), which needs the context current.
class CViewColourStages : public IViewColour {
public:
    using ProcLookup = std::function<void*(const char* name)>;

    // What the driver offers, asked with the context current; an empty reason means available.
    // `shaders`: whether the shader methods run at all.
    static QString WhyNoLinearLight(const ProcLookup& lookup);
    static QString WhyNoClipping(const ProcLookup& lookup, bool shaders);

    explicit CViewColourStages(ProcLookup lookup);
    ~CViewColourStages() override;
    CViewColourStages(const CViewColourStages&) = delete;
    CViewColourStages& operator=(const CViewColourStages&) = delete;

    const ColourSettings& Settings() const override { return m_Settings; }
    void SetSettings(const ColourSettings& settings) override { m_Settings = settings; }
    long long ClippedPixels() const override { return m_nClipped; }
    void ResetCount() override { m_nClipped = m_Settings.showClipping ? 0 : -1; }

    void BeginPicture(bool program, int x, int y, int width, int height) override;
    void EndPicture(int insideX0, int insideY0, int insideX1, int insideY1) override;

    // Why the last clipping pass could not run (no program, no float target), else empty.
    const QString& Failure() const { return m_Failure; }
    void Delete();

private:
    enum class Stage { Direct, Srgb, Float };
    struct Entry;

    bool EnsureTarget(CTextureTarget& target, GLint format, int width, int height);
    bool EnsureProgram();
    void EndSrgb();
    void EndFloat(int insideX0, int insideY0, int insideX1, int insideY1);

    ProcLookup m_Lookup;
    ColourSettings m_Settings;
    std::unique_ptr<Entry> m_Gl;
    CTextureTarget m_SrgbTarget;
    CTextureTarget m_FloatTarget;
    std::unique_ptr<CGLSLShader> m_pClip;
    bool m_bClipTried = false;
    Stage m_Stage = Stage::Direct;
    GLint m_Viewport[4] = {};
    GLint m_nPreviousDraw = 0;
    GLint m_nPreviousRead = 0;
    GLint m_nPreviousTexture = 0;
    long long m_nClipped = -1;
    QString m_Failure;
};
