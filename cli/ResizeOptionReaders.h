#pragma once

#include "CommandLineOption.h"

// The readers of --resize, --phase, --reference, --rank and --top (CommandLineOptions).
namespace ResizeOptionReaders {

// The largest side --resize writes.
constexpr int kMaxSide = 65536;

bool Resize(const OptionValue& value, RenderOptions& options, QString& reason);
bool Phase(const OptionValue& value, RenderOptions& options, QString& reason);
bool Reference(const OptionValue& value, RenderOptions& options, QString& reason);
bool Rank(const OptionValue& value, RenderOptions& options, QString& reason);
bool Top(const OptionValue& value, RenderOptions& options, QString& reason);

}  // namespace ResizeOptionReaders
