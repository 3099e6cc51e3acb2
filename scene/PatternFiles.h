#pragma once

#include <QString>

#include "ImageBuffer.h"
#include "KernelRecovery.h"
#include "TestPattern.h"

// The test pattern as a file and a resized pattern as grey values.
namespace PatternFiles {

// Writes the pattern as a 16-bit grey PNG, replacing `path` only once it is complete. Empty on
// success, else why not.
QString Save(identify::PatternKind kind, const QString& path);

// A decoded picture's grey values: the mean of its three channels, rows from the top.
identify::GreyPicture Grey(const ImageBuffer& picture);

// A resized pattern's grey values as the file stores them: no colour chunk or profile is applied,
// since the samples the other program wrote are the evidence (a gAMA chunk that a program adds
// would otherwise bend them). Empty (no values) with `error` set when it cannot be read.
identify::GreyPicture ReadStored(const QString& path, QString& error);

}  // namespace PatternFiles
