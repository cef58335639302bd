/*
 * Describes a single screen in a JSON file and selects Qt's offscreen platform with it through
 * QT_QPA_PLATFORM. Qt reads that variable when the application object is constructed, so the
 * choice must be made before then.
 */
#include "support/offscreen_screen.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <unistd.h>

bool WriteOffscreenScreenFile(const QString& file, int width, int height)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray json = QStringLiteral("{\"screens\":[{\"name\":\"S\",\"x\":0,\"y\":0,\"width\":%1,\"height\":%2,"
                                           "\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}")
                                .arg(width)
                                .arg(height)
                                .toUtf8();
    return f.write(json) == json.size();
}

bool UseOffscreenScreen(int width, int height)
{
    // The process id keeps test programs running in parallel from overwriting each other's file.
    const QString file = QDir::tempPath() + QStringLiteral("/kurslyn-screen-%1x%2-%3.json").arg(width).arg(height).arg(getpid());
    if (!WriteOffscreenScreenFile(file, width, height)) return false;
    // Set only once the file is written, so a failure leaves the environment as it was.
    qputenv("QT_QPA_PLATFORM", (QStringLiteral("offscreen:configfile=") + file).toLocal8Bit());
    return true;
}

void UseOffscreenScreenUnlessChosen(int width, int height)
{
    // A variable set to an empty string counts as not chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) UseOffscreenScreen(width, height);
}
