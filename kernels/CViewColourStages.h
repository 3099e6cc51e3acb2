#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "CTextureTarget.h"
#include "ColourSettings.h"
#include "GLHeaders.h"
#include "IViewColour.h"

class CGLSLShader;

// Linear light and clipping for the view tiles (IViewColour).
//
// Linear light: a pass decodes the picture exactly into a float texture once per picture
// (LinearPicture), which the views then filter: that costs the frames least, where decoding every
// texel a pixel weighs would cost a bicubic half its time again on a software rasteriser, and a
// driver's sRGB sampling may only approximate the curve. A program encodes its own result; a
// fixed-function filter's result is encoded by a one-line program that samples through that
// filter. Programs that fetch few texels (the family in two passes), and every program where the
// copy cannot be had, decode the texels themselves. A driver without shaders has none of these
// programs: the picture's sRGB texture decodes before the fixed-function filter (the tile turns
// that on), the result is drawn into an sRGB texture with GL_FRAMEBUFFER_SRGB on, which encodes as
// it writes, and copied into the frame byte for byte (that texture's decoding skipped).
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
    void ResetCount() override;

    // The largest linear-light picture made: 16 bytes a texel, so 4096 x 4096 texels; a larger
    // picture's programs decode their texels themselves.
    static constexpr std::int64_t kMaxLinearPictureBytes = std::int64_t{256} << 20;
    GLuint LinearPicture(const CGLTexture& picture, int width, int height) override;
    void BeginPicture(bool program, int x, int y, int width, int height) override;
    void EndPicture(int insideX0, int insideY0, int insideX1, int insideY1) override;

    // For tests: the OpenGL filters' results encoded by the sRGB target even where the encoding
    // program works, as on a driver without shaders; and no linear-light picture, as for a
    // picture too large for one.
    void SetEncodeProgramAllowed(bool allowed) { m_bEncodeAllowed = allowed; }
    void SetLinearPictureAllowed(bool allowed) { m_bLinearAllowed = allowed; }

    // Why the last clipping pass could not run (no program, no float target), else empty.
    const QString& Failure() const { return m_Failure; }
    void Delete();

private:
    enum class Stage { Direct, Srgb, Encode, Float };
    struct Entry;

    bool EnsureTarget(CTextureTarget& target, GLint format, int width, int height);
    bool EnsureProgram();
    // A small program of this class's own, the shader file `file` behind the prelude, built once;
    // null when it does not work.
    CGLSLShader* Program(std::unique_ptr<CGLSLShader>& program, bool& tried, const char* file);
    void EndSrgb();
    void EndFloat(int insideX0, int insideY0, int insideX1, int insideY1);

    ProcLookup m_Lookup;
    ColourSettings m_Settings;
    std::unique_ptr<Entry> m_Gl;
    CTextureTarget m_SrgbTarget;
    CTextureTarget m_FloatTarget;
    std::unique_ptr<CGLSLShader> m_pClip;
    bool m_bClipTried = false;
    std::unique_ptr<CGLSLShader> m_pEncode;
    bool m_bEncodeTried = false;
    bool m_bEncodeAllowed = true;
    std::unique_ptr<CGLSLShader> m_pDecode;
    bool m_bDecodeTried = false;
    // The linear-light picture and the content it was made from (CGLTexture::ContentId); a
    // content that could not be made is not tried again. Kept while linear light is off, so that
    // L back and forth costs no decoding pass; a new picture replaces it.
    CTextureTarget m_LinearPicture;
    std::uint64_t m_nLinearContent = 0;
    std::uint64_t m_nLinearRefused = 0;
    bool m_bLinearAllowed = true;
    Stage m_Stage = Stage::Direct;
    GLint m_Viewport[4] = {};
    GLint m_nPreviousDraw = 0;
    GLint m_nPreviousRead = 0;
    GLint m_nPreviousTexture = 0;
    long long m_nClipped = -1;
    QString m_Failure;
};
