/*
 * Keeps the fixed facts of the seven methods in one table, which Info reads by type and
 * TypeOfButton searches by button.
 */
#include "InterpolationType.h"

namespace InterpolationType {

const std::array<InterpolationTypeInfo, kCount>& Table() {
    // Each row must stand at the index equal to its type, since Info uses the type as the index.
    static const std::array<InterpolationTypeInfo, kCount> table = {{
        {0, 1001, "OpenGL Nearest", 0, GL_NEAREST, u"GL NEAREST", "nearest"},
        {1, 1002, "OpenGL Linear", 0, GL_LINEAR, u"GL BILINEAR", "linear"},
        {2, 1003, "GLSL Bi-Linear", 130, GL_NEAREST, u"GLSL BILINEAR", "bilinear"},
        {3, 1004, "GLSL Bi-Cubic Triangular", 131, GL_NEAREST, u"GLSL BI-CUBIC TRIANGULAR",
         "triangular"},
        {4, 1006, "GLSL BiCubic Bell Shaped", 132, GL_NEAREST, u"GLSL BI-CUBIC BELL", "bell"},
        {5, 1005, "GLSL BiCubic BSpline", 133, GL_NEAREST, u"GLSL BI-CUBIC BSPLINE", "bspline"},
        {6, 1007, "GLSL CatMull rom Spline", 134, GL_NEAREST, u"GLSL BI-CUBIC CATMULL",
         "catmull-rom"},
    }};
    return table;
}

const InterpolationTypeInfo& Info(int type) {
    // A type outside 0 to 6 makes at() throw std::out_of_range; TypeOfButton's -1 does too, as the
    // cast turns it into a huge index.
    return Table().at(static_cast<size_t>(type));
}

int TypeOfButton(unsigned buttonId) {
    for (const InterpolationTypeInfo& info : Table()) {
        if (info.buttonId == buttonId) {
            return info.type;
        }
    }
    return -1;
}

}  // namespace InterpolationType
