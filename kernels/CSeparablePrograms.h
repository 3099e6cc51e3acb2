#pragma once

#include <map>
#include <memory>

class CGLSLShader;

// The separable path's GLSL programs, one for each pass (every tap at once, along the rows, along
// the columns, and the copy of the CPU's result), decoding the picture's texels from sRGB or not,
// and for each constant tap count the compiler unrolls (0: the tap counts are uniforms). Each is
// compiled and linked from the shader files when first asked for, and kept. The context must be
// current for every operation, the destructor included.
class CSeparablePrograms {
public:
    enum class Pass { Direct = 0, Rows = 1, Columns = 2, Copy = 3 };

    CSeparablePrograms();
    ~CSeparablePrograms();
    CSeparablePrograms(const CSeparablePrograms&) = delete;
    CSeparablePrograms& operator=(const CSeparablePrograms&) = delete;

    // Whether the texts of uniform tap counts may use texelFetch (GLSL 1.30); for the programs
    // built from now on.
    void SetVersion130(bool version130) { m_bVersion130 = version130; }
    // The program, built on first use (it may have failed to build).
    CGLSLShader& Program(Pass pass, bool decode, int taps);
    // The program if it was built, else null.
    const CGLSLShader* Built(Pass pass, bool decode, int taps) const;
    // The first program built that is not usable, or null.
    const CGLSLShader* FirstUnusable() const;
    // How many programs have been built, working or not.
    int Count() const { return static_cast<int>(m_Programs.size()); }
    // Deletes every program.
    void Clear();

private:
    // By (taps, pass, decoding), see Key in the source.
    std::map<int, std::unique_ptr<CGLSLShader>> m_Programs;
    bool m_bVersion130 = false;
};
