/*
 * Turns a chosen method into what a view draws it with: a fragment program, or a widening
 * prefilter paired with a minification filter. The objects come from the std::function hooks, and
 * a null result is an ordinary outcome that callers must handle.
 */
#include "MethodPrograms.h"

#include "CRenderView.h"
#include "CSeparableProgram.h"
#include "CWideKernelFilter.h"
#include "InterpolationType.h"

IFragmentProgram* MethodPrograms::Create(const MethodChoice& method) const {
    if (method.IsFamily()) {
        return createFamily ? createFamily(method.Description()) : nullptr;
    }
    const int resource = method.ShaderResource();
    return resource != 0 && createShader ? createShader(resource) : nullptr;
}

IMinifyingFilter* MethodPrograms::CreatePrefilter(const MethodChoice& method) const {
    // A family method passes here whatever its resource number; a fixed one with resource 0 gets
    // at most the mipmapping that PrefilterMinFilter picks.
    if (!method.IsFamily() && method.ShaderResource() == 0) {
        return nullptr;
    }
    // The shared program stays its owner's, so an unusable one is passed over, not deleted.
    CSeparableProgram* program = wideProgram ? wideProgram() : nullptr;
    if (program == nullptr || !program->IsUsable()) {
        return nullptr;
    }
    return new CWideKernelFilter(program, method.Description());
}

GLint MethodPrograms::PrefilterMinFilter(const MethodChoice& method) {
    if (method.IsFamily()) {
        return GL_LINEAR;
    }
    switch (method.Type()) {
        case InterpolationType::kNearest:
            return GL_NEAREST_MIPMAP_NEAREST;
        case InterpolationType::kLinear:
            return GL_LINEAR_MIPMAP_LINEAR;
        default:
            return GL_LINEAR;
    }
}

void MethodPrograms::ApplyPrefilter(CRenderView& view, const MethodChoice& method, bool on) const {
    if (on) {
        view.SetPrefilter(CreatePrefilter(method), PrefilterMinFilter(method));
    } else {
        view.SetPrefilter(nullptr, GL_LINEAR);
    }
}
