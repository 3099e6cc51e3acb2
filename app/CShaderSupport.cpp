/*
 * Combines two answers about the current context, whether it has both ARB shader extensions and
 * whether the entry points load, into one verdict and a list of the extensions that are absent.
 */
#include "CShaderSupport.h"

#include <string>

#include "CGLExtension.h"
#include "CGLSetup.h"

CShaderSupport CShaderSupport::Check(CGLSetup& setup) {
    CShaderSupport support;
    bool anyMissing = false;
    for (const char* extension : {"GL_ARB_fragment_shader", "GL_ARB_vertex_shader"}) {
        if (!setup.IsExtensionSupported(extension)) {
            support.missing += QStringLiteral("\n ") + QString::fromLatin1(extension);
            anyMissing = true;
        }
    }
    std::wstring missingEntryPoint;
    // The entry points are loaded even after an extension was missed.
    const bool entryPoints = CGLExtension::GetInstance().LoadEntryPoints(
        [&setup](const char* name) { return setup.ResolveEntryPoint(name); }, missingEntryPoint);
    support.usable = entryPoints && !anyMissing;
    return support;
}

QString CShaderSupport::Notice() const {
    return QStringLiteral("Following Extensions are not supported.") + missing;
}
