// Cost of one instrument frame, drawn and put on the screen, beside a plain fill
// of the same size; and the time from the last byte of a sentence on a
// pseudo-terminal to its frame on the screen. Prints figures; fails nothing.
//   ./frame_bench            (runs on the offscreen platform with a 3840 x 2160 screen)
//   QT_QPA_PLATFORM=xcb xvfb-run -s "-screen 0 3840x2160x24" ./frame_bench   (a real X server)
#include "ui/window/form1.h"
#include "ui/ports/port_control.h"
#include "ui/instrument/instrument_view.h"
#include "support/window_choices.h"
#include "ui/instrument/instrument_view.h"
#include "core/basis.h"
#include "core/frame.h"
#include "core/nmea.h"
#include "ui/instrument/window_values.h"
#include "platform/canvas.h"
#include "sources/comport.h"
#include "platform/error_report.h"
#include "ui/controls/radio_group.h"
#include "support/offscreen_screen.h"
#include "support/gps_receiver.h"
#include "support/paint_counter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// Google Benchmark hands its functions nothing but a State, so they reach the objects under test
// through these three pointers. They own nothing: main sets them to its own locals before it runs
// the benchmarks, and all three must be set by then.
TForm1* Form = nullptr;
GpsReceiver* Receiver = nullptr;
PaintCounter* Paints = nullptr;

// Brings the form to a benchmark's size before its timed loop. The events are run so that the
// resize is dealt with there and not inside the first timed frame. The layout is made on every
// call, even at an unchanged size, from the top speed chosen at that moment.
void Size(int w, int h)
{
    if (Form->size() != QSize(w, h)) {
        Form->setGeometry(0, 0, w, h);
        QCoreApplication::processEvents();
    }
    Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
}

const QString Latitude = QStringLiteral("55\u00B040.12345") + QChar(31) + QStringLiteral("N");
const QString Longitude = QStringLiteral("012\u00B034.56789") + QChar(31) + QStringLiteral("E");

// The least a frame can cost: an image of the screen's size filled, and shown whole in a
// window of its own as any program shows a picture it keeps (its own image painted onto
// the window's backing store).
class ImageWindow : public QWidget {
public:
    QImage Picture;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        // Picture has the window's size, so each exposed rectangle is copied from the same
        // coordinates it is painted at, with no scaling.
        for (const QRect& r : event->region()) DrawImageOnThisThread(p, r.topLeft(), Picture, r);
    }
};

// One window serves every size. It is static inside the function because a QWidget may only be
// made once the QApplication exists, which a global would not wait for. Showing it and its first
// paint are done here, outside the caller's timing.
ImageWindow& Reference(QSize size)
{
    static ImageWindow window;
    if (window.size() != size) {
        window.setGeometry(QRect(QPoint(0, 0), size));
        window.show();
        window.Picture = QImage(size, QImage::Format_RGB32);
        QCoreApplication::processEvents();
    }
    return window;
}

// repaint() paints before it returns, so the time includes the showing; update() would merely
// queue it. The fill value runs from 0 to 255 and round again, black to full blue, so successive
// pictures differ.
void BM_PlainFill(benchmark::State& state)
{
    ImageWindow& window = Reference(QSize(int(state.range(0)), int(state.range(1))));
    uint colour = 0;
    for (auto _ : state) {
        window.Picture.fill(colour++ & 0xFF);
        window.repaint();
    }
    state.SetLabel(QStringLiteral("%1x%2 image filled and shown").arg(window.Picture.width()).arg(window.Picture.height()).toStdString());
}

// The same fill as BM_PlainFill with no window, so the difference between the two is the cost of
// showing the image.
void BM_FillOnly(benchmark::State& state)
{
    QImage image(int(state.range(0)), int(state.range(1)), QImage::Format_RGB32);
    uint colour = 0;
    for (auto _ : state) {
        image.fill(colour++ & 0xFF);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel(QStringLiteral("%1x%2 image filled, not shown").arg(image.width()).arg(image.height()).toStdString());
}

void BM_DrawInstrument(benchmark::State& state)
{
    Size(int(state.range(0)), int(state.range(1)));
    const bool smooth = state.range(2) != 0;
    Form->Instrument().Canvas(Form->Chooser().Choices().Colours.BG).SetAntialiasing(smooth);
    int course = 0;
    for (auto _ : state) {
        DrawInstrument(*Form, TReadout{6.4, course, {}, Latitude, Longitude}, QStringLiteral("16:35:00"));
        // Only the course changes here; speed, position and time keep their texts. As 7 and 360
        // share no factor, all 360 courses come up before one repeats (357 is followed by 4).
        course = (course + 7) % 360;
    }
    // The benchmarks that follow use the same form and report smoothed frames without setting it
    // themselves, so smoothing is put back on.
    Form->Instrument().Canvas(Form->Chooser().Choices().Colours.BG).SetAntialiasing(true);
    state.SetLabel(QStringLiteral("%1x%2 %3, drawn and shown")
                       .arg(Form->Instrument().Image().width())
                       .arg(Form->Instrument().Image().height())
                       .arg(smooth ? QStringLiteral("smoothed") : QStringLiteral("hard edges"))
                       .toStdString());
}

// The values of the n-th frame at sea: speed, course, position and time all new.
struct FrameTexts {
    TReadout Shown;
    QString Time;
};

FrameTexts AllNew(int n)
{
    const QString minutes = QString::number(10000 + n % 90000);
    return {TReadout{ShownTenth(3 + n % 5 + n % 10 / 10.0), n * 7 % 360, {},
                     QStringLiteral("55\u00B040.") + minutes + QChar(31) + QStringLiteral("N"),
                     QStringLiteral("012\u00B034.") + minutes + QChar(31) + QStringLiteral("E")},
            QStringLiteral("16:%1:%2").arg(n / 60 % 60, 2, 10, QChar('0')).arg(n % 60, 2, 10, QChar('0'))};
}

// Every text of the frame new, as at sea.
void BM_DrawInstrumentAllNew(benchmark::State& state)
{
    Size(int(state.range(0)), int(state.range(1)));
    int n = 0;
    for (auto _ : state) {
        const FrameTexts t = AllNew(++n);
        DrawInstrument(*Form, t.Shown, t.Time);
    }
    state.SetLabel(QStringLiteral("%1x%2 smoothed, every text new, drawn and shown")
                       .arg(Form->Instrument().Image().width())
                       .arg(Form->Instrument().Image().height())
                       .toStdString());
}

// The same frames drawn whole from the background up and shown whole: what every
// frame cost before the unchanging parts were kept.
void BM_DrawnWhole(benchmark::State& state)
{
    Size(int(state.range(0)), int(state.range(1)));
    int n = 0;
    for (auto _ : state) {
        const FrameTexts t = AllNew(++n);
        // The frame starts from the form's own values; the five that change at sea are then
        // replaced.
        FrameValue frame = WindowFrame(*Form);
        frame.Sog = t.Shown.Speed, frame.Cog = t.Shown.Course;
        frame.Latitude = t.Shown.Latitude, frame.Longitude = t.Shown.Longitude, frame.Time = t.Time;
        DrawFrame(Form->Instrument().Canvas(Form->Chooser().Choices().Colours.BG), frame);
        Form->Instrument().EndPaint();
        // Without a rectangle, repaint() covers the whole form, and it returns when that is
        // painted.
        Form->repaint();
    }
    state.SetLabel(QStringLiteral("%1x%2 smoothed, every text new, drawn whole and shown whole")
                       .arg(Form->Instrument().Image().width())
                       .arg(Form->Instrument().Image().height())
                       .toStdString());
}

// For n = 1 the body reads GPRMC,100001,A,...,4.2,1.0,151226,,,A. The remainder by 50000 keeps the
// time field at six digits.
QByteArray Sentence(int n)
{
    return NmeaSentence("GPRMC," + QByteArray::number(100000 + n % 50000) + ",A,5540.1234,N,01234.5678,E," +
                        QByteArray::number(3 + n % 5) + ".2," + QByteArray::number(n % 360) + ".0,151226,,,A");
}

void BM_SentenceToScreen(benchmark::State& state)
{
    Size(1920, 1080);
    // Static, so a repetition of the benchmark carries on with new sentences instead of sending
    // the first ones again.
    static int n = 0;
    for (auto _ : state) {
        const QByteArray s = Sentence(++n);
        // Read before the write, so that a paint at any moment after the sentence goes out is
        // counted as its frame.
        const int before = Paints->Count();
        if (!Receiver->Write(s)) state.SkipWithError("write failed");
        const auto start = std::chrono::steady_clock::now(); // the last byte is in the port
        // Widgets paint from this thread's event loop, so the wait has to keep running events. It
        // polls without sleeping, which would add to the measured time, and gives up after two
        // seconds if no frame comes.
        QElapsedTimer guard;
        guard.start();
        while (Paints->Count() == before && guard.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents);
        const auto end = std::chrono::steady_clock::now();
        if (Paints->Count() == before) {
            state.SkipWithError("no frame");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.SetLabel("1920x1080, last byte on the pty to the frame painted");
}

} // namespace

BENCHMARK(BM_FillOnly)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFill)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawInstrument)->Args({1920, 1080, 1})->Args({1920, 1080, 0})->Args({3840, 2160, 1})->Args({3840, 2160, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawInstrumentAllNew)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnWhole)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
// The iterations report their own time, so writing the sentence is left out of the figure.
BENCHMARK(BM_SentenceToScreen)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A 3840 x 2160 offscreen screen unless a platform is given.
    UseOffscreenScreenUnlessChosen(3840, 2160);
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"), tmp.path() + QStringLiteral("/Kurslyn.ini"));
    // QFile::copy carries the permissions over, so a read-only source would give a settings file
    // that cannot be written.
    QFile(tmp.path() + QStringLiteral("/Kurslyn.ini")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ErrorReport errors;
    // Errors go to stderr, apart from the figures on stdout, and this is set before the form is
    // built so that its start is covered too.
    errors.SetDisplay([](const QString& m) { std::fprintf(stderr, "error: %s\n", qPrintable(m)); });

    GpsReceiver receiver;
    if (!receiver.Ok()) return 1;
    Receiver = &receiver;

    TForm1 form(PortableFilePlaces(tmp.path()), errors);
    Form = &form;
    form.show();
    form.Ports().Port().SetDeviceName(receiver.SlavePath());
    // The speeds used in the benchmarks stay between 3.0 and 7.9, below the smallest of these
    // limits.
    ChangeChoices(form, [&](InstrumentChoices& chosen) { chosen.TopSpeeds = {8, 16, 32}; });
    form.Controls().RGTopSpeedLimit->SetItemIndex(0);
    form.Controls().RGColors->SetItemIndex(0);
    form.Controls().CBSkibsUrAktivt->setChecked(false);
    ChangeChoices(form, [&](InstrumentChoices& chosen) { chosen.SpeedUnitFactor = 1.0; });
    errors.RunGuarded([&] { form.ShowInstrument(); });
    if (!form.Instrument().Showing()) return 1;
    // Declared after the form it watches, so it is destroyed first. The events run next let paints
    // still pending from the start happen before anything is timed.
    PaintCounter counter(form);
    Paints = &counter;
    QCoreApplication::processEvents();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.Ports().Port().SetActive(false);
    return 0;
}
