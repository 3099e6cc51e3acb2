#pragma once

#include <functional>

#include "GLHeaders.h"
#include "KernelDescription.h"
#include "MethodChoice.h"

class CSeparableProgram;
class CRenderView;
class IFragmentProgram;
class IMinifyingFilter;

// How a front end builds the program of a method: the seven fixed methods from their shader
// resources, the family through CSeparableProgram (which needs the context's entry points).
// The view layout and the comparison build every program through this, so tests can hand in
// fakes.
struct MethodPrograms {
    // Builds a program from a shader resource number; never null.
    std::function<IFragmentProgram*(int resource)> createShader = {};
    // Builds the program of a family kernel; never null (a failed build says so itself).
    std::function<CSeparableProgram*(const kernels::KernelDescription& kernel)> createFamily = {};

    // The program that draws every prefiltered shader view, shared and kept by its owner, built
    // on first call; null where it cannot be had.
    std::function<CSeparableProgram*()> wideProgram = {};

    // A new program for `method`, owned by the caller: null for the fixed-function methods and
    // when the hook it needs is missing.
    IFragmentProgram* Create(const MethodChoice& method) const;
    // A new prefilter for a shader view of `method` (its kernel widened where the view shrinks
    // the picture), owned by the caller; null for the fixed-function methods and without
    // wideProgram or where it could not be built.
    IMinifyingFilter* CreatePrefilter(const MethodChoice& method) const;
    // The minification filter of a prefiltered fixed-function view: mipmapped nearest for
    // "OpenGL Nearest", mipmapped linear for "OpenGL Linear"; GL_LINEAR for the others.
    static GLint PrefilterMinFilter(const MethodChoice& method);
    // Gives `view` of `method` the prefilter when `on`, takes it away when not.
    void ApplyPrefilter(CRenderView& view, const MethodChoice& method, bool on) const;
};
