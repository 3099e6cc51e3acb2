#pragma once

#include <QString>

#include "LoadStatus.h"
#include "SaveStatus.h"

// The texts the user reads about loading and saving pictures, the same in the window's notices
// and on the headless renderer's standard error. Pure: no widgets, no files touched.
//
// A message is three lines: the window's long-standing first line ("BMP Loading failed",
// "Texture loading failed", "Image saving failed", ...), the file's name, and the reason.
namespace PictureMessage {

// The failure's message, or for a picture that loaded with a warning the warning's; empty for a
// clean load. `path` is the file as given; only its name is shown.
QString Text(const LoadStatus& status, const QString& path);

// The failure's message; empty when the picture was saved.
QString Text(const SaveStatus& status, const QString& path);

}  // namespace PictureMessage
