#pragma once

#include <QString>

#include "RenderOptions.h"

// The two runs that name another program's kernel: writing the test pattern, and reading a
// resized one. Neither needs a context. Each returns the exit status, with what goes to standard
// output and to standard error.
namespace IdentifyCommand {

struct Outcome {
    int status = 0;
    QString output;
    QString error;
};

Outcome MakePattern(const RenderOptions& options);
Outcome Identify(const RenderOptions& options);

}  // namespace IdentifyCommand
