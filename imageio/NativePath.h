#pragma once

#include <QByteArray>
#include <QString>

// A file's name as the system's bytes, as argv gives it. A name that is not valid UTF-8 (a
// Latin-1 name on a UTF-8 system) does not survive a QString in Qt 6.4, so the command lines carry
// these bytes to the open.
struct NativePath {
    QByteArray bytes;

    static NativePath FromString(const QString& path);
    // For messages: what the name reads as, any undecodable byte shown as a replacement mark.
    QString Display() const;
    // Whether a QString holds the name exactly, so Qt's own file classes can open it.
    bool FitsQString() const;
};
