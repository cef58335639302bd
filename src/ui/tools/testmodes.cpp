// The 0-360 test: the instrument sweeps course and speed over their whole range,
// so the display can be checked without a moving boat.
#include "ui/window/form1.h"
#include "ui/settings/instrument_chooser.h"
#include "ui/instrument/window_values.h"
#include "ui/ports/port_control.h"

#include "core/basis.h"
#include "sources/comport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

namespace {

// Fixed position and time shown during the sweep; character 31 is the narrow gap
// between a coordinate and its hemisphere letter.
const QString SweepLatitude = QStringLiteral("12\u00B034.56789") + QChar(31) + QStringLiteral("N");
const QString SweepLongitude = QStringLiteral("12\u00B034.56789") + QChar(31) + QStringLiteral("E");
const QString SweepTime = QStringLiteral("12:34:56");

// A window that has just been made full-screen and borderless is put on the screen by
// the window system a moment later; frames painted before that are never seen. Waits
// (at most a second) until the window has painted once, handling neither input nor
// received characters meanwhile.
class PaintWatch : public QObject {
public:
    bool Painted() const { return Seen; }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) Seen = true;
        return false;
    }

private:
    bool Seen = false;
};

void WaitUntilOnScreen(QWidget& window)
{
    PaintWatch watch;
    window.installEventFilter(&watch);
    QElapsedTimer waited;
    waited.start();
    window.repaint();
    while (!watch.Painted() && window.isVisible() && waited.elapsed() < 1000) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers, 20);
        if (watch.Painted()) break;
        QThread::msleep(1);
        window.repaint();
    }
    window.removeEventFilter(&watch);
}

} // namespace

void TForm1::BtnTest360Click()
{
    RunCompassTest();
}

void TForm1::RunCompassTest()
{
    // The port is closed while the instrument is entered, which opens it again; what the
    // receiver sends meanwhile waits in the port's buffer until the sweep has ended.
    ComPort->SetActive(false);
    ShowInstrument();
    WaitUntilOnScreen(*this);
    Values.SetMaximum(0.0);
    for (int i = 1; i <= 360; ++i) {
        // The speed rises in equal steps from a 360th of the top speed to the top speed.
        const double speed = ShownTenth(static_cast<double>(static_cast<long double>(OptionBoxes->Choices().TopSpeed) / 360 * i));
        Values.ShowSpeedAndCourse(speed, i);
        // Each frame is put on the screen by the frame drawing itself, so the sweep is seen.
        DrawInstrument(*this, TReadout{speed, i, Values.Shown()->Mode, SweepLatitude, SweepLongitude}, SweepTime);
        // The maximum is taken after the frame: a frame shows the speed of the one before.
        if (speed > Values.Maximum()) Values.SetMaximum(speed);
    }
    Values.SetMaximum(0.0);
    ComPort->SetActive(true);
    PortChoice->ShowState();
}
