// Throughput of the sentence intake for a receiver's mixed stream (RMC among GGA,
// GSA and GSV) arriving in 64-byte reads, and the cost of one event when the raw
// log is nearly full. Prints figures; fails nothing.
#include "ui/window/form1.h"
#include "ui/ports/port_control.h"
#include "ui/instrument/instrument_view.h"
#include "support/window_choices.h"
#include "core/basis.h"
#include "core/nmea.h"
#include "sources/comport.h"
#include "platform/error_report.h"
#include "ui/controls/memo.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

QByteArray Sentence(const QByteArray& body) { return NmeaSentence(body); }

// One fix a second as a SiRF-type receiver sends it: GGA, GSA, three GSV, RMC.
QByteArray Stream(int seconds, int* sentences)
{
    QByteArray out;
    int count = 0;
    for (int s = 0; s < seconds; ++s) {
        char time[16], sog[16], cog[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.000", (s / 3600) % 24, (s / 60) % 60, s % 60);
        std::snprintf(sog, sizeof sog, "%.2f", 5.0 + 2.0 * std::sin(s / 50.0));
        std::snprintf(cog, sizeof cog, "%.2f", std::fmod(200.0 + s * 0.37, 360.0));
        out += Sentence(QByteArray("GPGGA,") + time + ",5540.1234,N,01240.5678,E,1,08,0.9,2.1,M,39.8,M,,0000");
        out += Sentence("GPGSA,A,3,02,05,07,09,13,16,20,30,,,,,1.6,0.9,1.3");
        out += Sentence("GPGSV,3,1,11,02,45,123,41,05,30,045,38,07,12,300,33,09,67,210,44");
        out += Sentence("GPGSV,3,2,11,13,22,150,36,16,05,020,,20,40,270,40,30,15,330,31");
        out += Sentence("GPGSV,3,3,11,21,03,100,,25,08,200,,29,11,080,");
        out += Sentence(QByteArray("GPRMC,") + time + ",A,5540.1234,N,01240.5678,E," + sog + "," + cog + ",151226,,,A");
        count += 6;
    }
    if (sentences) *sentences = count;
    return out;
}

struct Program {
    Program()
    {
        Errors.SetDisplay([](const QString&) {});
        Form = std::make_unique<TForm1>(PortableFilePlaces(Folder.path()), Errors);
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
        });
    }
    ErrorReport Errors;
    QTemporaryDir Folder;
    std::unique_ptr<TForm1> Form;
};

Program* TheProgram = nullptr;

// How the logs' widgets follow the reads.
enum View { NoView = 0, ViewAsProgram = 1, ViewEveryRead = 2 };

// Feeds the stream in 64-byte reads. ViewAsProgram lets the event loop run after
// every read, as between the port's events (the widgets follow at their own pace);
// ViewEveryRead brings both widgets up to date after every read.
void FeedInReads(const QByteArray& stream, View view)
{
    TForm1& f = *TheProgram->Form;
    for (qsizetype at = 0; at < stream.size(); at += 64) {
        f.Ports().Port().InjectReceived(stream.mid(at, 64));
        if (view == ViewEveryRead) {
            f.Controls().Memo1->FlushView();
            f.Controls().Memo2->FlushView();
        }
        if (view != NoView) QCoreApplication::processEvents();
    }
}

void BM_IntakeMixedStream(benchmark::State& state)
{
    const View view = static_cast<View>(state.range(0));
    int sentences = 0;
    const QByteArray stream = Stream(600, &sentences); // ten minutes
    for (auto _ : state) FeedInReads(stream, view);
    state.counters["bytes/s"] = benchmark::Counter(double(stream.size()) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["sentences/s"] = benchmark::Counter(double(sentences) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntakeMixedStream)->Arg(NoView)->Arg(ViewAsProgram)->Arg(ViewEveryRead)->ArgNames({"view"})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// One event of 64 bytes (no line end) with 511 lines in the raw log, with and
// without fixes among them: only the line that the read continues is searched.
void BM_EventWith511Lines(benchmark::State& state)
{
    const bool withFix = state.range(0) != 0;
    TForm1& f = *TheProgram->Form;
    QByteArray base;
    if (withFix) {
        base = Stream(100, nullptr); // 600 lines
    } else {
        for (int i = 0; i < 600; ++i) base += Sentence("GPGSV,3,1,11,02,45,123,41,05,30,045,38,07,12,300,33,09,67,210,44");
    }
    // 510 complete lines and the line being received make 511.
    int cut = 0;
    for (int lines = 0; lines < 510; ++lines) cut = int(base.indexOf("\r\n", cut)) + 2;
    const QString log = QString::fromLatin1(base.left(cut));
    const QByteArray piece = "$GPGSV,3,2,11,13,22,150,36,16,05,020,,20,40,270,40,30,15,330,31,2";
    for (auto _ : state) {
        state.PauseTiming();
        f.Controls().Memo1->SetText(log);
        state.ResumeTiming();
        f.Ports().Port().InjectReceived(piece.left(64));
    }
    if (f.Controls().Memo1->LineCount() != 511) state.SkipWithError("the raw log did not hold 511 lines");
}
BENCHMARK(BM_EventWith511Lines)->Arg(1)->Arg(0)->ArgNames({"fix_near_end"})->Unit(benchmark::kMicrosecond);

// One hour at 4800 baud, the figure the intake is held to (under one second of CPU).
void ReportOneHour()
{
    const QByteArray hour = Stream(4800, nullptr).left(4800 / 10 * 3600);
    const struct {
        View view;
        const char* what;
    } runs[] = {{NoView, "intake alone"}, {ViewAsProgram, "logs shown as the program shows them"},
                {ViewEveryRead, "logs redisplayed after every read"}};
    for (const auto& run : runs) {
        TheProgram->Form->Controls().Memo1->Clear();
        TheProgram->Form->Controls().Memo2->Clear();
        TheProgram->Form->Controls().Memo1->FlushView();
        TheProgram->Form->Controls().Memo2->FlushView();
        const std::clock_t start = std::clock();
        FeedInReads(hour, run.view);
        const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        std::printf("One hour at 4800 baud (%lld bytes in 64-byte reads), %s: %.3f s CPU\n",
                    static_cast<long long>(hour.size()), run.what, cpu);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Program program;
    TheProgram = &program;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportOneHour();
    TheProgram = nullptr;
    return 0;
}
