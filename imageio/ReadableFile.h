#pragma once

#include <QFile>
#include <QString>

#include "LoadStatus.h"
#include "NativePath.h"

// The rules for opening a picture file: only regular files are read (devices and pipes could
// stream forever), and each reason a name cannot be read is told apart.
namespace ReadableFile {

// Opens `path` for reading into `file`. None when it is open; otherwise why not, with the
// system's words in `systemReason` for ReadError.
LoadFailure Open(const NativePath& path, QFile& file, QString& systemReason);

}  // namespace ReadableFile
