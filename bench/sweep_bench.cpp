// Wall time of the 0-360 sweep on a 1920 x 1080 screen, each of the 360 frames drawn
// and put on the screen (the goal is under 1.5 s for the whole sweep).
#include "ui/window/form1.h"
#include "ui/instrument/instrument_view.h"

#include <QPushButton>
#include "core/basis.h"
#include "platform/error_report.h"
#include "support/offscreen_screen.h"
#include "support/gps_receiver.h"
#include "support/paint_counter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Setup {
    ErrorReport Errors;
    QTemporaryDir Folder;
    GpsReceiver Receiver;
    std::unique_ptr<TForm1> Form;

    Setup()
    {
        Errors.SetDisplay([](const QString& message) { std::fprintf(stderr, "error shown: %s\n", qPrintable(message)); });
        QDir::setCurrent(Folder.path());
        QFile ini(Folder.filePath(QStringLiteral("Kurslyn.ini")));
        if (ini.open(QIODevice::WriteOnly)) ini.write("[SPEEDLIMITS]\r\nSPEEDLIMIT1=20\r\n[INSTRUMENT]\r\nTOPSPEEDLIMIT=20\r\n");
        ini.close();
        Form = std::make_unique<TForm1>(PortableFilePlaces(Folder.path()), Errors);
        Receiver.Attach(*Form, Errors);
        Form->show();
        QCoreApplication::processEvents();
    }
    ~Setup()
    {
        Form.reset();
    }
};

Setup* TheSetup = nullptr;

// The sweep as the button starts it from the control panel: the window becomes the
// full-screen instrument and shows 360 frames.
void BM_SweepFromThePanel(benchmark::State& state)
{
    TForm1& f = *TheSetup->Form;
    PaintCounter painted(f);
    int sweeps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (f.Instrument().Showing()) f.SwitchMode();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        TheSetup->Errors.RunGuarded([&] { emit f.Controls().BtnTest360->clicked(); });
        ++sweeps;
    }
    state.counters["frames_on_screen_per_sweep"] = sweeps ? double(painted.Count()) / sweeps : 0;
    state.counters["width"] = f.width();
    state.counters["height"] = f.height();
}
BENCHMARK(BM_SweepFromThePanel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The same sweep started again while the instrument is already on the screen.
void BM_SweepOnTheInstrument(benchmark::State& state)
{
    TForm1& f = *TheSetup->Form;
    if (!f.Instrument().Showing()) TheSetup->Errors.RunGuarded([&] { emit f.Controls().BtnTest360->clicked(); });
    QCoreApplication::processEvents();
    for (auto _ : state) TheSetup->Errors.RunGuarded([&] { emit f.Controls().BtnTest360->clicked(); });
    state.counters["frames_per_second"] = benchmark::Counter(360.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SweepOnTheInstrument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Of one frame, the part that puts the finished picture on the screen.
void BM_FrameToScreen(benchmark::State& state)
{
    TForm1& f = *TheSetup->Form;
    if (!f.Instrument().Showing()) TheSetup->Errors.RunGuarded([&] { emit f.Controls().BtnTest360->clicked(); });
    QCoreApplication::processEvents();
    for (auto _ : state) f.repaint();
}
BENCHMARK(BM_FrameToScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(360);

} // namespace

int main(int argc, char** argv)
{
    // A 1920 x 1080 offscreen screen unless a platform is given.
    UseOffscreenScreenUnlessChosen(1920, 1080);
    QApplication app(argc, argv);

    benchmark::Initialize(&argc, argv);
    Setup setup;
    TheSetup = &setup;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TheSetup = nullptr;
    return 0;
}
