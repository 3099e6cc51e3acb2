#pragma once

#include <cstdint>
#include <memory>

class CPictureCopy;

// The CPU's copy of one picture (by its content id), shared by every program that draws plain
// polar views of it on the CPU, so that a layout of many such views holds one copy of a picture,
// not one a view. It lives while any program holds it.
std::shared_ptr<CPictureCopy> SharedPictureCopy(std::uint64_t content);
