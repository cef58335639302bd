// Runs another program to its end (at most four minutes) and keeps what it wrote.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramOutcome {
    int code = -1; // -1 when it crashed or did not end in time
    QString out;   // standard output and error, merged
};

ProgramOutcome RunProgram(const QString& program, const QStringList& args, const QString& folder = QString(),
                          const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
