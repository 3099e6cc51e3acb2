#include "MethodHelp.h"

QString MethodHelpText() {
    return QStringLiteral(
        "Methods (NAME): the seven originals nearest, linear, bilinear, triangular, bell,\n"
        "bspline, catmull-rom; and the kernel family:\n"
        "  cubic:B:C          the Mitchell-Netravali cubic, B and C each from -1 to 2\n"
        "  mitchell           cubic B = C = 1/3\n"
        "  hermite            cubic B = 0, C = 0\n"
        "  robidoux           cubic B = 0.37821575509399867, C = 0.31089212245300067\n"
        "  robidoux-sharp     cubic B = 0.2620145123990142, C = 0.3689927438004929\n"
        "  lanczos2, lanczos3, lanczos4   Lanczos of radius 2, 3, 4\n"
        "  spline16, spline36 the interpolating splines of support 2 and 3\n"
        "bspline and catmull-rom are the original methods' own shaders; the same cubics of the\n"
        "family are cubic:1:0 and cubic:0:0.5.\n");
}
