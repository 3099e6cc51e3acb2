#pragma once

#include <QString>

#include "CColourOnlyDraw.h"
#include "GLHeaders.h"
#include "PictureCopySource.h"
#include "QuadTable.h"

// What a view tile needs from a fragment program while it draws. The kernels library provides
// the implementation; tiles only hold this interface so that rendering does not depend on it.
class IFragmentProgram {
public:
    virtual ~IFragmentProgram() = default;

    virtual bool LinkProgram() = 0;
    virtual bool SetTexture(const char* uniformName, GLuint textureName) = 0;
    virtual bool SetParam(const char* uniformName, float value) = 0;
    virtual bool DisableShader() = 0;
    // Draws the view's quad through the program, once SetTexture and SetParam have prepared it.
    // A program that needs more than one pass draws them all here, and leaves the viewport, the
    // frame buffer and the texture on unit 0 as it found them.
    virtual void DrawQuad(const QuadTable& quad) {
        // One pass straight into the bound target: into a frame whose alpha nothing reads, colour
        // alone. A program of several passes, whose targets between them keep their alpha, draws
        // its last pass as it sees fit.
        const CColourOnlyDraw colourOnly;
        quad.DrawQuad(GL_QUADS);
    }
    // Linear light: whether the program decodes the picture's texels from sRGB itself (exactly,
    // where a driver's sRGB sampling may only approximate the curve) for the draws that follow.
    // A program that cannot ignores it.
    virtual void SetShaderDecode(bool /*decode*/) {}
    // Whether, in linear light, the program had better decode the picture's own texels than
    // filter a decoded copy: one that fetches each texel a few times a view column, not a few
    // times a pixel, decodes for little.
    virtual bool DecodesCheaply() const { return false; }
    // The picture the draws that follow show, where the program may read it back and filter it on
    // the CPU instead of sampling its texture (content 0: it may not). A program that cannot
    // ignores it.
    virtual void SetPictureCopy(const PictureCopySource& /*copy*/) {}

    // False when the program did not compile or link: such a program must never pass for a
    // working method. Valid after LinkProgram.
    virtual bool IsUsable() const = 0;
    // The compiler's or linker's message for an unusable program, else empty.
    virtual QString FailureText() const = 0;
};
