/*
 * Puts together the program text for one separable pass: a version line, the defines that select
 * its variant, then the shader files. The header is built first because GLSL wants #version ahead
 * of all other code.
 */
#include "SeparableTexts.h"

#include "ShaderSources.h"
#include "WidenedKernel.h"

namespace {

constexpr int kMaxGroups = kernels::WidenedKernel::kMaxTaps / 4;
constexpr int kCopyPass = 3;

// A number other than 1, 2 or 3 gets the direct pass.
const char* PassFile(int pass) {
    switch (pass) {
        case 1:
            return "separable_rows.frag";
        case 2:
            return "separable_columns.frag";
        case kCopyPass:
            return "separable_copy.frag";
        default:
            return "separable_direct.frag";
    }
}

}  // namespace

// With `taps` = 6 the text is GLSL 1.20 with TAPS defined as 6, even if 1.30 is available.
QByteArray SeparableTexts::Text(int pass, bool decode, int taps, bool version130) {
    // texelFetch (GLSL 1.30) saves the widened texts' many table lookups a good part; the
    // unrolled texts run faster as GLSL 1.20.
    QByteArray header = version130 && taps == 0 ? "#version 130\n" : "#version 120\n";
    header += "#define MAX_GROUPS " + QByteArray::number(kMaxGroups) + "\n";
    if (taps > 0) {
        header += "#define TAPS " + QByteArray::number(taps) + "\n";
    }
    if (decode) {
        header += "#define DECODE_SRGB\n";
    }
    // The copy pass does no filtering and goes without the shared separable code.
    const char* passFile = PassFile(pass);
    return pass == kCopyPass ? ShaderSources::Program(header, {passFile})
                             : ShaderSources::Program(header, {"separable.glsl", passFile});
}
