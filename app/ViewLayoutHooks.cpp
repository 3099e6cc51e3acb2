/*
 * Fills the layout's hooks with lambdas that do nothing until called: three make programs, three
 * pass a choice on to the texture or the curve.
 */
#include "ViewLayoutHooks.h"

#include "CGLSLShader.h"
#include "CGLSetup.h"
#include "CGLTexture.h"
#include "CInterpolationCurve.h"
#include "CSeparableProgram.h"
#include "MethodChoice.h"

CViewLayout::Hooks ViewLayoutHooks(CGLSetup& setup, CGLTexture& texture,
                                   CInterpolationCurve& curve) {
    // Copied into both separable-program hooks below, yet each copy still refers to the caller's
    // setup.
    const auto lookup = [&setup](const char* name) { return setup.GetProcAddress(name); };
    CViewLayout::Hooks hooks;
    hooks.createShader = [](int resource) -> IFragmentProgram* {
        return CGLSLShader::FromResource(resource);
    };
    hooks.setTextureFilter = [&texture](GLint filter) {
        texture.SetParameter(GL_TEXTURE_MAG_FILTER, filter);
    };
    hooks.setCurveType = [&curve](int type) { curve.SetCurveType(type); };
    hooks.createFamily = [lookup](const kernels::KernelDescription& kernel) {
        return CSeparableProgram::Create(kernel, lookup);
    };
    hooks.setCurveMethod = [&curve](const MethodChoice& method) {
        // Description() is read only for a family method; any other leaves the curve as it was.
        if (method.IsFamily()) {
            curve.SetKernel(method.Description());
        }
    };
    hooks.createWide = [lookup] {
        // The hook keeps no pointer to the new program, so ownership passes to the caller.
        auto* program = new CSeparableProgram;
        program->Build(lookup);
        return program;
    };
    return hooks;
}
