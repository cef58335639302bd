/*
 * Starts a child process, blocks until it ends and returns its exit code with its merged output.
 */
#include "support/run_program.h"

#include <QProcess>

ProgramOutcome RunProgram(const QString& program, const QStringList& args, const QString& folder,
                          const QProcessEnvironment& env)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A program that cannot be started ends up here too: the wait returns false, and the result is
    // code -1 with no text.
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}
