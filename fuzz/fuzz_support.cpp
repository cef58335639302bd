#include "fuzz_support.h"

#include "core/basis.h"
#include "platform/error_report.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> Folder;
// Never destroyed: at exit the application object may be gone before it.
TForm1* Window = nullptr;
// Errors are expected results of odd input. They are dropped: the program's
// display would open a message box for each.
ErrorReport* Errors = nullptr;

void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // A fatal message is a finding; warnings about odd fonts or texts are not.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void StartFuzzing()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kurslyn-fuzz";
    static char* argv[] = {name, nullptr};
    qInstallMessageHandler(QuietMessages);
    new QApplication(argc, argv); // lives as long as the process
    Errors = new ErrorReport; // lives as long as the process, as the window it is given to
    Errors->SetDisplay([](const QString&) {});

    // In the temporary folder (TMPDIR): scripts/fuzz.sh points it at its work folder.
    Folder = std::make_unique<QTemporaryDir>();
    if (!Folder->isValid()) OracleFailed(QStringLiteral("no temporary program folder"));
    WriteProgramFile(QStringLiteral("Kurslyn.ini"), ShippedFile(QStringLiteral("Kurslyn.ini")));
    WriteProgramFile(QStringLiteral("Kurslyn-languages.txt"), ShippedFile(QStringLiteral("Kurslyn-languages.txt")));
}

TForm1& FuzzWindow()
{
    if (!Window) Window = new TForm1(PortableFilePlaces(Folder->path()), *Errors);
    return *Window;
}

ErrorReport& FuzzErrors() { return *Errors; }

QString ProgramFile(const QString& name) { return Folder->path() + QLatin1Char('/') + name; }

void WriteProgramFile(const QString& name, const QByteArray& bytes)
{
    QFile f(ProgramFile(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        OracleFailed(QStringLiteral("cannot write ") + name);
}

QByteArray ShippedFile(const QString& name)
{
    QFile f(QStringLiteral(KURSLYN_SOURCE_DIR "/data/") + name);
    if (!f.open(QIODevice::ReadOnly)) OracleFailed(QStringLiteral("cannot read the shipped ") + name);
    return f.readAll();
}

void RunPendingEvents() { QCoreApplication::processEvents(); }
