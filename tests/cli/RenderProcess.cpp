#include "RenderProcess.h"

#include <QProcess>

QString RenderProcess::Executable() {
    return QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE);
}

RenderRun RenderProcess::Run(const QStringList& arguments) {
    RenderRun run;
    QProcess process;
    process.start(Executable(), arguments);
    if (!process.waitForStarted(10000)) {
        return run;
    }
    const bool ended = process.waitForFinished(120000);
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    run.finished = ended && process.exitStatus() == QProcess::NormalExit;
    run.exitCode = run.finished ? process.exitCode() : -1;
    return run;
}
