/*
 * Converts file names between QString and the system's bytes through QFile's own encoding
 * functions.
 */
#include "NativePath.h"

#include <QFile>

NativePath NativePath::FromString(const QString& path) {
    return NativePath{QFile::encodeName(path)};
}

QString NativePath::Display() const {
    return QFile::decodeName(bytes);
}

// Decodes and encodes again: a byte that decoding replaced does not come back, so the two differ.
bool NativePath::FitsQString() const {
    return QFile::encodeName(Display()) == bytes;
}
