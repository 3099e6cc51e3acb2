#pragma once

#include "RenderOptions.h"

// The runs of texelscope-render that resize on the CPU and need no OpenGL: --resize writes the
// resized picture, --reference prints its figures against another program's resize, and --rank
// ranks every method against it. Each returns the exit status.
namespace ResizeRuns {

int Resize(const RenderOptions& options);
int Reference(const RenderOptions& options);

}  // namespace ResizeRuns
