#pragma once

#include <functional>

#include "KernelFamily.h"
#include "MethodChoice.h"

class CKernelFamilyProgram;
class IFragmentProgram;

// How a front end builds the program of a method: the seven originals from their shader
// resources, the family through CKernelFamilyProgram (which needs the context's entry points).
// The view layout and the comparison build every program through this, so tests can hand in
// fakes.
struct MethodPrograms {
    // Builds a program from a shader resource number; never null.
    std::function<IFragmentProgram*(int resource)> createShader = {};
    // Builds the program of a family kernel; never null (a failed build says so itself).
    std::function<CKernelFamilyProgram*(const kernels::KernelFamily& kernel)> createFamily = {};

    // A new program for `method`, owned by the caller: null for the fixed-function methods and
    // when the hook it needs is missing.
    IFragmentProgram* Create(const MethodChoice& method) const;
};
