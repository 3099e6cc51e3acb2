#pragma once

// One place for the OpenGL headers: the 1.1 entry points come from libGL, everything newer is
// resolved at run time, so no prototypes beyond 1.1 are asked for.
#include <GL/gl.h>
#include <GL/glext.h>
