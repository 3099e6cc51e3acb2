#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One run of the built texelscope-render, with what it printed.
struct RenderRun {
    bool finished = false;  // false: it crashed or hung
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};

class RenderProcess {
public:
    static RenderRun Run(const QStringList& arguments);
    static QString Executable();
};
