#pragma once

#include <cstdint>
#include <memory>

class CPictureCopy;

// The CPU's copy of one picture (by its content id), shared by every program that filters it on
// the CPU (the prefilter's passes, widened and plain polar views), so that a layout of many such
// views holds one copy of a picture, not one a view or a use. It lives while any program holds
// it; a holder lets go of it (never Release, which would empty it under the others).
std::shared_ptr<CPictureCopy> SharedPictureCopy(std::uint64_t content);
