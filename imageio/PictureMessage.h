#pragma once

#include <QString>

#include "LoadStatus.h"
#include "SaveStatus.h"

// The texts the user reads about loading and saving pictures, the same in the window's notices
// and on the headless renderer's standard error. Pure: no widgets, no files touched.
//
// A message is three lines: its headline (the format the file's content shows, as in "PNG
// Loading failed", else "Picture loading failed"; "Texture loading failed", "Image saving
// failed", ...), the file's name, and the reason. Names are shown with their control characters
// escaped, so that none can split a message or reach a terminal as a command.
namespace PictureMessage {

// The failure's message, or for a picture that loaded with a warning the warning's; empty for a
// clean load. `path` is the file as given; only its name is shown.
QString Text(const LoadStatus& status, const QString& path);

// The failure's message; empty when the picture was saved.
QString Text(const SaveStatus& status, const QString& path);

// A message of Text's as the command line prints it: one line, "headline: name: reason".
QString OneLine(const QString& message);

// `text` with each control character written out: "\n", "\r", "\t", else "\x1b" and the like.
QString Escaped(const QString& text);

}  // namespace PictureMessage
