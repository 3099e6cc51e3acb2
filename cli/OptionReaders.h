/*
 * The readers all have the same signature, flags included, so one function pointer type fits them
 * all and a caller need not know which option it is reading. Call them in the order of the command
 * line, since a later call overwrites what an earlier one stored. `reason` means something only
 * after false; flags return true and leave it alone.
 */
#pragma once

#include "CommandLineOption.h"

// What each option of CommandLineOptions() does to RenderOptions, with the message it gives for
// a value it does not take; each reads its value with OptionValues.
namespace OptionReaders {

// Also takes "all", which sets allInOne and no method.
bool Method(const OptionValue& value, RenderOptions& options, QString& reason);
// Needs a name for every tile; a shorter or longer list is refused.
bool Tiles(const OptionValue& value, RenderOptions& options, QString& reason);
bool Region(const OptionValue& value, RenderOptions& options, QString& reason);
bool Fit(const OptionValue& value, RenderOptions& options, QString& reason);
bool Size(const OptionValue& value, RenderOptions& options, QString& reason);
bool Prefilter(const OptionValue& value, RenderOptions& options, QString& reason);
bool Draft(const OptionValue& value, RenderOptions& options, QString& reason);
bool Bench(const OptionValue& value, RenderOptions& options, QString& reason);
bool Grid(const OptionValue& value, RenderOptions& options, QString& reason);
// Takes no value and turns frameLine off.
bool NoFrame(const OptionValue& value, RenderOptions& options, QString& reason);
bool BackgroundName(const OptionValue& value, RenderOptions& options, QString& reason);
bool LinearLight(const OptionValue& value, RenderOptions& options, QString& reason);
bool ShowClipping(const OptionValue& value, RenderOptions& options, QString& reason);
// Does not compare the pixel with the view's size; BrokenRule does, in the render run.
bool Probe(const OptionValue& value, RenderOptions& options, QString& reason);
bool Report(const OptionValue& value, RenderOptions& options, QString& reason);
bool Format(const OptionValue& value, RenderOptions& options, QString& reason);
// Starts the list afresh on each call.
bool Methods(const OptionValue& value, RenderOptions& options, QString& reason);
bool BcMap(const OptionValue& value, RenderOptions& options, QString& reason);
bool Plot(const OptionValue& value, RenderOptions& options, QString& reason);
bool Rotations(const OptionValue& value, RenderOptions& options, QString& reason);
bool ProbeTaps(const OptionValue& value, RenderOptions& options, QString& reason);
bool Score(const OptionValue& value, RenderOptions& options, QString& reason);
// Refuses two names that read as the same method.
bool Compare(const OptionValue& value, RenderOptions& options, QString& reason);
bool Gain(const OptionValue& value, RenderOptions& options, QString& reason);
bool Stats(const OptionValue& value, RenderOptions& options, QString& reason);
bool Kernel(const OptionValue& value, RenderOptions& options, QString& reason);
bool Samples(const OptionValue& value, RenderOptions& options, QString& reason);
bool Blur(const OptionValue& value, RenderOptions& options, QString& reason);
// Leaves the comparison with the kernel's radius to others.
bool Taper(const OptionValue& value, RenderOptions& options, QString& reason);
bool Polar(const OptionValue& value, RenderOptions& options, QString& reason);
bool Antiring(const OptionValue& value, RenderOptions& options, QString& reason);
bool Timeout(const OptionValue& value, RenderOptions& options, QString& reason);
bool MaxPixels(const OptionValue& value, RenderOptions& options, QString& reason);
// Takes a .bmp or .png name, or RenderOptions::kStandardOutput.
bool Output(const OptionValue& value, RenderOptions& options, QString& reason);
bool MakePattern(const OptionValue& value, RenderOptions& options, QString& reason);
// Changes nothing; that the option was given is all that counts.
bool Identify(const OptionValue& value, RenderOptions& options, QString& reason);

}  // namespace OptionReaders
