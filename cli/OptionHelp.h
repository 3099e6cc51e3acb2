#pragma once

#include <QString>

#include <span>

#include "CommandLineOption.h"

// The paragraphs of --help that describe `options`, one each: "  --name VALUE" and the help's
// first line from column kOptionHelpColumn, its other lines under it; every line ends in '\n'.
QString OptionHelpText(std::span<const CommandLineOption> options = CommandLineOptions());

constexpr int kOptionHelpColumn = 21;
