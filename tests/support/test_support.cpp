#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

ErrorRecorder::ErrorRecorder()
{
    ErrorReport::SetDisplay([this](const QString& m) { Messages << m; });
}

ErrorRecorder::~ErrorRecorder() { ErrorReport::SetDisplay({}); }

TempAppFolder::TempAppFolder()
{
    OldCurrent = QDir::currentPath();
    SetAppFolderForTesting(Dir.path());
    QDir::setCurrent(Dir.path());
}

TempAppFolder::~TempAppFolder()
{
    QDir::setCurrent(OldCurrent);
    SetAppFolderForTesting(QString());
}

QString TempAppFolder::Path(const QString& name) const { return Dir.path() + QLatin1Char('/') + name; }

void TempAppFolder::Write(const QString& name, const QByteArray& bytes) const
{
    QFile f(Path(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
    f.write(bytes);
}

QByteArray TempAppFolder::Read(const QString& name) const
{
    QFile f(Path(name));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

void FormTest::TearDown() { Form.reset(); }

TForm1& FormTest::MakeForm()
{
    Form = std::make_unique<TForm1>();
    return *Form;
}

void FormTest::ProcessEvents(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < milliseconds);
}

QString RecordedLogFolder() { return QStringLiteral(KURSLYN_SOURCE_DIR "/tests/data/nmea"); }

int RunUnprivileged(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(120);
        }
        int rc = 121;
        try {
            rc = body();
        } catch (...) {
            rc = 122;
        }
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void MakeReadOnlyForOthers(const QString& folder)
{
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) ::chmod(QFile::encodeName(it.next()).constData(), 0644);
    // The temporary folder's parents must let others through.
    QString p = folder;
    while (p.count(QLatin1Char('/')) > 1) {
        p = p.section(QLatin1Char('/'), 0, -2);
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) == 0 && !(st.st_mode & S_IXOTH)) break;
    }
}
