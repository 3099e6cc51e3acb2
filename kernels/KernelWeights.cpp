/*
 * Evaluates the fixed methods' kernels in two parallel sets: single-precision functions reached
 * through ShaderKernelWeight, and mostly double-precision ones reached through CurveWeight.
 * MethodCurveWeight sits above the second set and sends the nearest and linear methods to the box
 * and the tent. FindMethodKernel answers from a table derived once from KernelTable(), so names
 * and radii have a single source.
 */
#include "KernelWeights.h"

#include <cmath>
#include <vector>

#include "KernelTable.h"

namespace kernels {

// Every expression below is written in the order and grouping of the shader texts, in single
// precision, so that the CPU reference rounds exactly where the GPU does.

float TriangularWeight(float x) {
    // No cut-off here: the result reaches 0 at x = -2 and 2 and turns negative beyond (x = 3 gives
    // -0.5), so callers must keep x within that range.
    const float q = x * 0.5f;
    if (q < 0.0f) {
        return q + 1.0f;
    }
    return 1.0f - q;
}

float BellWeight(float x) {
    // Maps [-2, 2] onto [-1.5, 1.5], where the three pieces are defined. For x = 1, q is 0.75 and
    // the last piece gives 0.5 * 0.75 * 0.75 = 0.28125.
    const float q = x * 0.5f * 1.5f;
    // One side of each join is inclusive, so the pieces meet instead of dropping to 0 there.
    if (q > -1.5f && q <= -0.5f) {
        const float r = q + 1.5f;
        return 0.5f * r * r;
    }
    if (q > -0.5f && q < 0.5f) {
        return 0.75f - q * q;
    }
    if (q >= 0.5f && q < 1.5f) {
        const float r = q - 1.5f;
        return 0.5f * r * r;
    }
    return 0.0f;
}

float BSplineWeight(float x) {
    const float f = std::fabs(x);
    // Both pieces give 1/6 at f = 1, so the side that takes the join matters only for rounding.
    // The outer piece has no cut-off and goes negative past f = 2.
    if (f <= 1.0f) {
        return 2.0f / 3.0f + 0.5f * f * f * f - f * f;
    }
    const float r = 2.0f - f;
    return r * r * r * (1.0f / 6.0f);
}

float CatmullRomWeight(float x) {
    const float f = std::fabs(x);
    if (f < 1.0f) {
        // Multiplying by the rounded 1/6 can differ in the last bit from dividing by 6, so this
        // must not be simplified. The pieces meet at 0 for f = 1, and the outer one is negative
        // between 1 and 2: f = 1.5 gives -0.0625.
        return (9.0f * f * f * f + -15.0f * f * f + 6.0f) * (1.0f / 6.0f);
    }
    if (f < 2.0f) {
        return (-3.0f * f * f * f + 15.0f * f * f + -24.0f * f + 12.0f) * (1.0f / 6.0f);
    }
    return 0.0f;
}

float ShaderKernelWeight(int method, float x) {
    switch (method) {
        case kBiCubicTriangular:
            return TriangularWeight(x);
        case kBiCubicBell:
            return BellWeight(x);
        case kBiCubicBSpline:
            return BSplineWeight(x);
        case kBiCubicCatmullRom:
            return CatmullRomWeight(x);
        default:
            return 0.0f;
    }
}

namespace {

double CurveBell(float x) {
    // The scaled argument is rounded to single precision before the pieces are chosen.
    const double q = static_cast<float>(static_cast<double>(x) * 0.5 * 1.5);
    if (q > -1.5 && q <= -0.5) {
        return 0.5 * (q + 1.5) * (q + 1.5);
    }
    if (q > -0.5 && q < 0.5) {
        return 0.75 - q * q;
    }
    if (q >= 0.5 && q < 1.5) {
        return 0.5 * (q - 1.5) * (q - 1.5);
    }
    return 0.0;
}

double CurveBSpline(double f) {
    if (f < 1.0) {
        return (3.0 * f * f * f - 6.0 * f * f + 4.0) / 6.0;
    }
    if (f < 2.0) {
        return (-f * f * f + 6.0 * f * f - 12.0 * f + 8.0) / 6.0;
    }
    return 0.0;
}

double CurveCatmullRom(double f) {
    if (f < 1.0) {
        return (9.0 * f * f * f - 15.0 * f * f + 6.0) / 6.0;
    }
    if (f < 2.0) {
        return (-3.0 * f * f * f + 15.0 * f * f - 24.0 * f + 12.0) / 6.0;
    }
    return 0.0;
}

}  // namespace

float CurveWeight(int method, float x) {
    const double wide = x;
    // This cut comes first because the triangular case below has no zero tail of its own.
    if (std::fabs(wide) >= 2.0) {
        return 0.0f;
    }
    double weight = 0.0;
    switch (method) {
        case kBiCubicTriangular: {
            const double q = wide * 0.5;
            weight = q < 0.0 ? q + 1.0 : 1.0 - q;
            break;
        }
        case kBiCubicBell:
            weight = CurveBell(x);
            break;
        case kBiCubicBSpline:
            weight = CurveBSpline(std::fabs(wide));
            break;
        case kBiCubicCatmullRom:
            weight = CurveCatmullRom(std::fabs(wide));
            break;
        default:
            break;
    }
    return static_cast<float>(weight);
}

float BoxWeight(float x) {
    return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f;
}

float TentWeight(float x) {
    const float f = std::fabs(x);
    return f < 1.0f ? 1.0f - f : 0.0f;
}

const MethodKernel* FindMethodKernel(int method) {
    // Built on the first call and unchanged afterwards, so the pointers returned below stay valid
    // for later callers. Family entries are skipped because they have no method number.
    static const std::vector<MethodKernel> kTable = [] {
        std::vector<MethodKernel> table;
        for (const KernelEntry& entry : KernelTable()) {
            if (entry.IsFixed()) {
                table.push_back({entry.fixed.method, entry.fixed.curveName,
                                 static_cast<float>(entry.function->radius(entry.args))});
            }
        }
        return table;
    }();
    for (const MethodKernel& row : kTable) {
        if (row.method == method) {
            return &row;
        }
    }
    return nullptr;
}

float MethodCurveWeight(int method, float x) {
    switch (method) {
        case kNearest:
            return BoxWeight(x);
        case kLinear:
        case kBiLinear:
            return TentWeight(x);
        // Numbers outside the seven methods also land here and get 0 from CurveWeight's own
        // default.
        default:
            return CurveWeight(method, x);
    }
}

}  // namespace kernels
