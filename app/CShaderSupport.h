#pragma once

#include <QString>

class CGLSetup;

// Whether the driver runs the shader methods: both ARB shader extensions and every entry point
// they need. Asked once the context exists and is current.
struct CShaderSupport {
    bool usable = false;
    // The extensions that are missing, each as the notice lists it: "\n NAME".
    QString missing;

    static CShaderSupport Check(CGLSetup& setup);
    // "Following Extensions are not supported." and the missing ones.
    QString Notice() const;
};
