/*
 * Starts the built render program as a child process and collects what it printed and how it
 * ended. Run goes through QProcess; RunRaw forks by itself, which lets it pass raw bytes, change
 * the child's surroundings and measure its memory. Both fill a RenderRun whose defaults already
 * mean "did not finish", so an early return reports failure.
 */
#include "RenderProcess.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

QString RenderProcess::Executable() {
    return QStringLiteral(TEXELSCOPE_RENDER_EXECUTABLE);
}

// Allows 10 seconds to start and 120 to end. On a timeout the output so far is kept, finished
// stays false, and QProcess kills the child as it is destroyed.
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

namespace {

QByteArray ReadBack(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

RenderRun RenderProcess::RunRaw(const QList<QByteArray>& arguments, const RawRunSetting& setting) {
    RenderRun run;
    // The outputs go to files, so that neither can fill a pipe while the other is read.
    QTemporaryDir outputs;
    const QByteArray outPath = QFile::encodeName(outputs.filePath(QStringLiteral("stdout")));
    const QByteArray errPath = QFile::encodeName(outputs.filePath(QStringLiteral("stderr")));
    const QByteArray program = QFile::encodeName(Executable());
    // Own copies, because execv takes writable pointers; held must not change once argv points
    // into it.
    std::vector<QByteArray> held(arguments.begin(), arguments.end());
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (QByteArray& argument : held) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        return run;
    }
    // The child leaves only through execv or _exit, which runs no destructors; otherwise it would
    // delete the parent's output directory. A failed step shows as exit code 127.
    if (child == 0) {
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        for (const QByteArray& name : setting.unset) {
            ::unsetenv(name.constData());
        }
        for (const QByteArray& pair : setting.set) {
            // Split at the first '=', so A=b=c sets A to b=c.
            const qsizetype equals = pair.indexOf('=');
            ::setenv(pair.left(equals).constData(), pair.mid(equals + 1).constData(), 1);
        }
        if (!setting.workingDirectory.isEmpty() &&
            ::chdir(setting.workingDirectory.constData()) != 0) {
            ::_exit(127);
        }
        constexpr uid_t kNobody = 65534;
        // The user goes last: once it is given up, the groups can no longer be changed. The output
        // files are already open by now.
        if (setting.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            ::_exit(127);
        }
        // An alarm outlives exec: a run that blocks is ended by it.
        ::alarm(setting.timeoutSeconds);
        ::execv(program.constData(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) {
        return run;
    }
    run.peakKibibytes = usage.ru_maxrss;
    run.standardOutput = ReadBack(outputs.filePath(QStringLiteral("stdout")));
    run.standardError = ReadBack(outputs.filePath(QStringLiteral("stderr")));
    // False after a signal, the alarm's included; the output is still read.
    run.finished = WIFEXITED(status);
    run.exitCode = run.finished ? WEXITSTATUS(status) : -1;
    return run;
}
