#pragma once

#include <QString>

// The paragraph of --help that names the methods (NAME): the seven originals and the kernel
// family with their parameters, each line ending in '\n'.
QString MethodHelpText();
