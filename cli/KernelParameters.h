#pragma once

#include <QString>

#include "OptionRules.h"
#include "RenderOptions.h"

// --blur, --taper, --polar and --antiring: given once for the whole command line, they apply to
// every kernel of the family it names (the view's method, the tiles, both sides of a comparison,
// the kernel printed and the methods scored); the fixed methods have no such parameters. Empty when
// applied; the usage error otherwise: neither names a family kernel, or a taper reaches a kernel's
// radius.
QString ApplyKernelParameters(const GivenOptions& given, RenderOptions& options);
