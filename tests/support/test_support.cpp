/*
 * Gives tests a window that works in a temporary current folder and reports its errors into a
 * list. FormTest owns the folder, the recorder and the window; MakeForm builds the window from the
 * first two, so they must outlive it. The free functions read the figures the window shows or send
 * it input.
 */
#include "support/test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStatusBar>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

ErrorRecorder::ErrorRecorder()
{
    // The callback holds this object's address, so the recorder must stay in place while Report is
    // in use.
    Report.SetDisplay([this](const QString& m) { Messages << m; });
}

TempAppFolder::TempAppFolder()
{
    OldCurrent = QDir::currentPath();
    QDir::setCurrent(Dir.path());
}

TempAppFolder::~TempAppFolder()
{
    // Leaves the folder before the Dir member, destroyed after this body, removes it.
    QDir::setCurrent(OldCurrent);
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
    // A file that cannot be opened reads the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// Runs before the fixture is destroyed, so the window goes while members of derived fixtures, such
// as a simulated receiver, are still alive.
void FormTest::TearDown() { Form.reset(); }

TForm1& FormTest::MakeForm() { return MakeForm(Folder.Places()); }

TForm1& FormTest::MakeForm(const FilePlaces& places)
{
    // On a second call the new window is built before the old one is destroyed; reset Form first
    // where the two must not overlap.
    Form = std::make_unique<TForm1>(places, Errors.Report);
    // The system's serial ports are read on a thread of their own at start-up: the tests
    // begin with them listed, as a user meets the window.
    QElapsedTimer t;
    // The wait is capped at five seconds; after that the window is returned even if the ports are
    // not listed.
    t.start();
    while (!Form->Ports().PortsListed() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return *Form;
}

void FormTest::ProcessEvents(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    // The body comes before the test, so the default of 0 ms still gives one pass over the waiting
    // events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < milliseconds);
}

QString RecordedLogFolder() { return QStringLiteral(KURSLYN_SOURCE_DIR "/tests/data/nmea"); }

QString ShownSpeed(const TForm1& form) { return form.Readings().Shown() ? SpeedText(form.Readings().Shown()->Speed) : QString(); }

QString ShownCourse(const TForm1& form) { return form.Readings().Shown() ? CourseText(form.Readings().Shown()->Course) : QString(); }

TReadout ReadoutShowing(const QString& speed, const QString& course, const QString& latitude, const QString& longitude)
{
    TReadout r;
    if (IsRealText(speed)) r.Speed = TextToReal(speed);
    if (IsIntText(course)) r.Course = TextToInt(course);
    r.Latitude = latitude, r.Longitude = longitude;
    return r;
}

QStatusBar* StatusBarOf(const TForm1& form) { return form.findChild<QStatusBar*>(QStringLiteral("StatusBar1")); }

void TapKey(QWidget* window, int key, Qt::KeyboardModifiers mods, const QString& text)
{
    // sendEvent delivers at once and bypasses the event queue, so both handlers have run when this
    // returns.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(window, &release);
}
