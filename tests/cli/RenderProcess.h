#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One run of the built texelscope-render, with what it printed.
struct RenderRun {
    bool finished = false;  // false: it crashed or hung
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    // The largest resident set the run reached, in KiB (RunRaw only; -1 where unknown).
    long peakKibibytes = -1;
};

// Where and with what environment a raw run happens.
struct RawRunSetting {
    QByteArray workingDirectory;  // empty: the test's own
    QList<QByteArray> unset;      // variables taken out of the environment
    QList<QByteArray> set;        // NAME=VALUE
    // The run is ended (SIGALRM, so not finished) after this many seconds; 0: it may take as
    // long as it takes.
    unsigned timeoutSeconds = 0;
    // Run as "nobody" when the test runs as the superuser, so that a save that went wrong could
    // not replace a system file (such as /dev/null) either.
    bool unprivileged = false;
};

class RenderProcess {
public:
    static RenderRun Run(const QStringList& arguments);
    // Arguments passed as they are, byte for byte, as a shell would pass a file's name; QProcess
    // can only pass what a QString holds.
    static RenderRun RunRaw(const QList<QByteArray>& arguments, const RawRunSetting& setting = {});
    static QString Executable();
};
