#include "MethodPrograms.h"

#include "CKernelFamilyProgram.h"

IFragmentProgram* MethodPrograms::Create(const MethodChoice& method) const {
    if (method.IsFamily()) {
        return createFamily ? createFamily(method.Kernel()) : nullptr;
    }
    const int resource = method.ShaderResource();
    return resource != 0 && createShader ? createShader(resource) : nullptr;
}
