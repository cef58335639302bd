// What every fuzz target shares: a headless application, a program folder of its
// own holding the shipped settings and language files, and the one window, made
// once per process (making it runs the whole start-up, far slower than one input).
#pragma once

#include "oracle.h"

#include "ui/window/form1.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

class ErrorReport;

// Makes the application on the offscreen platform and the program folder, and
// silences the error display and Qt's warnings. Called from LLVMFuzzerInitialize.
void StartFuzzing();

// The window, made on first use in the program folder.
TForm1& FuzzWindow();
// Where the window's errors go (nowhere).
ErrorReport& FuzzErrors();

// A file in the program folder, and writing one.
QString ProgramFile(const QString& name);
void WriteProgramFile(const QString& name, const QByteArray& bytes);
// A file of the repository's data folder.
QByteArray ShippedFile(const QString& name);

// Lets the window's deferred work run (memo redisplays, queued events), so it
// neither piles up between inputs nor goes untested.
void RunPendingEvents();
