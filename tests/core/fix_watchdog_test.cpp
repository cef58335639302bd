// The watchdog on the shown fix, driven by a clock of the test's own: fresh, stale
// after the threshold and fresh again; the three causes; the age texts; the key
// that sets the threshold; and the frame drawn while the data is stale.
#include "core/fix_watchdog.h"
#include "core/frame.h"
#include "core/options.h"
#include "core/stroke_font.h"
#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

namespace {

// One event of a script, at a time in milliseconds.
enum class Ev { Open, Close, Bytes, Sentence, Fix };
struct Step {
    qint64 At;
    Ev What;
};

TFixWatchdog Played(const std::vector<Step>& script, int threshold = 10)
{
    TFixWatchdog w(threshold);
    for (const Step& s : script) {
        switch (s.What) {
        case Ev::Open: w.PortOpened(s.At); break;
        case Ev::Close: w.PortClosed(s.At); break;
        case Ev::Bytes: w.BytesArrived(s.At); break;
        case Ev::Sentence: w.SentenceRead(s.At); break;
        case Ev::Fix: w.FixTaken(s.At); break;
        }
    }
    return w;
}

// Once a second from `from` to `to`: V sentences (readable, without a fix), or bytes in
// which no sentence passes its checksum (a receiver at another baud rate).
std::vector<Step> Every(std::vector<Step> script, qint64 from, qint64 to, std::initializer_list<Ev> what)
{
    for (qint64 t = from; t <= to; t += 1000)
        for (Ev e : what) script.push_back({t, e});
    return script;
}
std::vector<Step> VoidSentences(std::vector<Step> script, qint64 from, qint64 to) { return Every(std::move(script), from, to, {Ev::Bytes, Ev::Sentence}); }
std::vector<Step> Garbage(std::vector<Step> script, qint64 from, qint64 to) { return Every(std::move(script), from, to, {Ev::Bytes}); }

TEST(FixWatchdog, FreshThenStaleAfterTheThresholdThenFreshAgain)
{
    const std::vector<Step> fixAt0 = {{0, Ev::Open}, {0, Ev::Fix}};
    const struct {
        const char* What;
        std::vector<Step> Script;
        qint64 Now;
        StaleCause Cause;
        qint64 Age;
        std::optional<qint64> Next;
    } cases[] = {
        {"nothing opened, no fix: nothing to be old", {}, 60000, StaleCause::None, 0, std::nullopt},
        {"a fix just taken", fixAt0, 0, StaleCause::None, 0, 10000},
        {"a millisecond before the threshold", fixAt0, 9999, StaleCause::None, 9999, 10000},
        {"silence for the threshold: no data", fixAt0, 10000, StaleCause::NoData, 10000, 11000},
        {"the age counts up in whole seconds", fixAt0, 42500, StaleCause::NoData, 42500, 43000},
        {"V sentences keep coming: no fix", VoidSentences(fixAt0, 1000, 12000), 12500, StaleCause::NoFix, 12500, 13000},
        {"V sentences that stopped a threshold ago: no data", VoidSentences(fixAt0, 1000, 5000), 15000, StaleCause::NoData, 15000, 16000},
        {"port closed: stale at once", {{0, Ev::Open}, {0, Ev::Fix}, {2000, Ev::Close}}, 2300, StaleCause::PortClosed, 2300, 3000},
        {"opened, never a fix: counts from the opening", {{5000, Ev::Open}}, 15000, StaleCause::NoData, 10000, 16000},
        {"opened, bytes but never a fix", VoidSentences({{5000, Ev::Open}}, 5000, 15000), 15000, StaleCause::NoFix, 10000, 16000},
        {"opened at the wrong rate: bytes, never a readable sentence", Garbage({{5000, Ev::Open}}, 5000, 15000), 15000, StaleCause::Unreadable, 10000, 16000},
        {"the rate changed after a fix: unreadable bytes since", Garbage(fixAt0, 1000, 12000), 12500, StaleCause::Unreadable, 12500, 13000},
        {"a readable sentence within the threshold: no fix, not unreadable",
         Garbage(VoidSentences(fixAt0, 3000, 3000), 4000, 12000), 12500, StaleCause::NoFix, 12500, 13000},
        {"unreadable bytes that stopped a threshold ago: no data", Garbage(fixAt0, 1000, 5000), 15000, StaleCause::NoData, 15000, 16000},
        {"reopened after a loss: stale until a fix, no bytes yet",
         {{0, Ev::Open}, {0, Ev::Fix}, {1000, Ev::Bytes}, {3000, Ev::Close}, {20000, Ev::Open}}, 20000, StaleCause::NoData, 20000, 21000},
        {"the next fix ends it at once", {{0, Ev::Open}, {0, Ev::Fix}, {30000, Ev::Fix}}, 30000, StaleCause::None, 0, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        const TFixWatchdog w = Played(c.Script);
        EXPECT_EQ(w.Cause(c.Now), c.Cause);
        EXPECT_EQ(w.Stale(c.Now), c.Cause != StaleCause::None);
        if (c.Cause != StaleCause::None) {
            EXPECT_EQ(w.Age(c.Now), c.Age);
        }
        EXPECT_EQ(w.NextChange(c.Now), c.Next);
    }
}

TEST(FixWatchdog, ThresholdZeroNeverMarksAnything)
{
    const std::vector<std::vector<Step>> scripts = {
        {{0, Ev::Open}, {0, Ev::Fix}},
        VoidSentences({{0, Ev::Open}, {0, Ev::Fix}}, 1000, 30000),
        {{0, Ev::Open}, {0, Ev::Fix}, {2000, Ev::Close}},
        {{0, Ev::Open}},
    };
    for (const auto& script : scripts) {
        const TFixWatchdog w = Played(script, 0);
        for (qint64 now : {0LL, 10000LL, 3600000LL}) {
            EXPECT_EQ(w.Cause(now), StaleCause::None) << now;
            EXPECT_EQ(w.NextChange(now), std::nullopt) << now;
        }
    }
}

TEST(FixWatchdog, TheThresholdIsWholeSeconds)
{
    for (int seconds : {1, 10, 60}) {
        const TFixWatchdog w = Played({{0, Ev::Open}, {0, Ev::Fix}}, seconds);
        EXPECT_FALSE(w.Stale(seconds * 1000 - 1)) << seconds;
        EXPECT_TRUE(w.Stale(seconds * 1000)) << seconds;
    }
}

TEST(StaleTexts, CauseAgeAndTheLanguagesWords)
{
    StaleWords danish;
    danish.NoFixFor = QStringLiteral("intet fix i %1"), danish.NoFixMark = QStringLiteral("INTET FIX");
    const struct {
        StaleCause Cause;
        qint64 Age;
        const StaleWords& Words;
        const char* Status;
        const char* Mark;
    } cases[] = {
        {StaleCause::NoFix, 42000, StaleWords(), "no fix for 0:42", "NO FIX 0:42"},
        {StaleCause::NoData, 10999, StaleWords(), "no data for 0:10", "NO DATA 0:10"},
        {StaleCause::PortClosed, 0, StaleWords(), "port closed for 0:00", "PORT CLOSED 0:00"},
        {StaleCause::NoData, 600000, StaleWords(), "no data for 10:00", "NO DATA 10:00"},
        {StaleCause::NoFix, 3723000, StaleWords(), "no fix for 1:02:03", "NO FIX 1:02:03"},
        {StaleCause::NoFix, 61000, danish, "intet fix i 1:01", "INTET FIX 1:01"},
        {StaleCause::Unreadable, 12000, StaleWords(), "data but no readable sentence for 0:12 (wrong baud rate?)", "UNREADABLE 0:12"},
        {StaleCause::None, 61000, StaleWords(), "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaleStatusText(c.Cause, c.Age, c.Words), QString::fromUtf8(c.Status)) << c.Age;
        EXPECT_EQ(StaleMarkText(c.Cause, c.Age, c.Words), QString::fromUtf8(c.Mark)) << c.Age;
    }
}

TEST(StaleSecondsKey, ReadForgivingly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Kurslyn.ini"));
    const struct {
        const char* Ini;
        int Seconds;
    } cases[] = {
        {"", 10},
        {"[INSTRUMENT]\r\nSTALESECONDS=0\r\n", 0},
        {"[INSTRUMENT]\r\nSTALESECONDS= 30 \r\n", 30},
        {"[instrument]\r\nstaleseconds=5\r\n", 5},
        {"[INSTRUMENT]\r\nSTALESECONDS=ten\r\n", 10},
        {"[INSTRUMENT]\r\nSTALESECONDS=-3\r\n", 10},
        {"[INSTRUMENT]\r\nSTALESECONDS=$10\r\n", 10},
        {"[INSTRUMENT]\r\nSTALESECONDS=86401\r\n", 10},
    };
    for (const auto& c : cases) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.Ini);
        f.close();
        EXPECT_EQ(ReadStaleSeconds(file), c.Seconds) << c.Ini;
        EXPECT_EQ(ReadOptions(file).StaleSeconds, c.Seconds) << c.Ini;
    }
    EXPECT_EQ(ReadStaleSeconds(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini")), 10);
    QFile shipped(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_TRUE(shipped.readAll().contains("STALESECONDS=10")) << "the shipped file names the key";
}

// ---- The frame while the data is stale -------------------------------------------------

constexpr InstrumentColours Colours{0x010101, 0x102030, 0x403020, 0x0000C0, 0x050505,
                                    0x607080, 0x070707, 0x080808, 0x090909};

FrameValue Sample(int width = 1920, int height = 1080, double sog = 8.0)
{
    FrameValue f;
    f.Width = width, f.Height = height;
    f.Sog = sog, f.Cog = 90;
    f.Latitude = QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N");
    f.Longitude = QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E");
    f.Time = QStringLiteral("12:00:00");
    f.MaxSpeed = 12, f.TopSpeed = 16;
    f.Layout = ComputeInstrumentLayout(width, height, 16);
    f.Colours = Colours;
    f.Directions = EnglishDirectionNames();
    f.SpeedUnit = QStringLiteral("Knots");
    return f;
}

std::vector<TCanvasOp> Drawn(const FrameValue& f)
{
    TRecordingCanvas canvas;
    DrawFrame(canvas, f);
    return canvas.Ops;
}

bool Uses(const std::vector<TCanvasOp>& ops, TColor colour)
{
    return std::any_of(ops.begin(), ops.end(), [colour](const TCanvasOp& op) {
        return (op.Kind == TCanvasOpKind::LineTo && op.PenColor == colour) || op.BrushColor == colour;
    });
}

TEST(StaleFrame, DimmedTonesLieBetweenColourAndBackground)
{
    const struct {
        TColor Colour, Background, Dimmed;
    } cases[] = {
        {0x000080, 0x000000, 0x000040}, // night red 50 % on black
        {0xFFFFFF, 0x000000, 0x7F7F7F},
        {0x804000, 0xFFFFFF, 0xBF9F7F}, // day blue on white
        {0x123456, 0x123456, 0x123456},
    };
    for (const auto& c : cases) EXPECT_EQ(DimmedTone(c.Colour, c.Background), c.Dimmed) << std::hex << c.Colour;
}

TEST(StaleFrame, FiguresDimmedArrowLeftOutMarkInPlaceOfTheUnit)
{
    FrameValue fresh = Sample();
    FrameValue stale = fresh;
    stale.StaleMark = QStringLiteral("NO FIX 0:42");
    const auto freshOps = Drawn(fresh), staleOps = Drawn(stale);
    for (TColor data : {Colours.SOG, Colours.COG, Colours.POS}) {
        EXPECT_TRUE(Uses(freshOps, data)) << std::hex << data;
        EXPECT_FALSE(Uses(staleOps, data)) << std::hex << data;
        EXPECT_TRUE(Uses(staleOps, DimmedTone(data, Colours.BG))) << std::hex << data;
    }
    // The compass of the stale frame is the one without a course arrow.
    FrameValue noArrow = fresh;
    noArrow.Cog.reset();
    const auto polygonsOf = [](const std::vector<TCanvasOp>& ops) {
        std::vector<std::vector<QPoint>> out;
        for (const TCanvasOp& op : ops)
            if (op.Kind == TCanvasOpKind::Polygon) out.push_back(op.Points);
        return out;
    };
    EXPECT_NE(polygonsOf(freshOps), polygonsOf(Drawn(noArrow)));
    EXPECT_EQ(polygonsOf(staleOps), polygonsOf(Drawn(noArrow)));
    // The mark's strokes are those of its text at its place, in the north colour.
    const MarkGeometry m = StaleMarkGeometry(stale);
    TRecordingCanvas mark;
    DrawGlyphText(mark, m.X, m.Y, stale.StaleMark, Colours.NORTH, m.HSize, m.VSize);
    const auto inside = std::search(staleOps.begin(), staleOps.end(), mark.Ops.begin(), mark.Ops.end(),
                                    [](const TCanvasOp& a, const TCanvasOp& b) {
                                        return a.Kind == b.Kind && a.Points == b.Points && a.PenColor == b.PenColor && a.PenWidth == b.PenWidth;
                                    });
    EXPECT_NE(inside, staleOps.end());
    // No unit: "Knots" is not drawn where it stands.
    TRecordingCanvas unit;
    DrawGlyphText(unit, 941, 43, QStringLiteral("Knots"), Colours.TOP, fresh.Layout.POShsize, fresh.Layout.POSvsize);
    ASSERT_FALSE(unit.Ops.empty());
    const auto hasUnit = [&](const std::vector<TCanvasOp>& ops) {
        return std::any_of(ops.begin(), ops.end(), [&](const TCanvasOp& op) {
            return op.Kind == TCanvasOpKind::LineTo && op.Points == unit.Ops[1].Points && op.PenColor == Colours.TOP;
        });
    };
    EXPECT_TRUE(hasUnit(freshOps));
    EXPECT_FALSE(hasUnit(staleOps));
}

TEST(StaleFrame, TheMarkStaysClearOfTheSpeedFiguresAndTheCompass)
{
    const struct {
        int Width, Height;
        double Sog;
        const char* Mark;
    } cases[] = {
        {1920, 1080, 8.0, "NO FIX 0:42"},       {1920, 1080, 12.5, "PORT CLOSED 1:02:03"},
        {1366, 768, 8.0, "KEINE DATEN 12:34"}, {1024, 768, 8.0, "PORT GESCHLOSSEN 0:10"},
        {800, 480, 15.0, "PORT LUKKET 59:59"}, {3840, 2160, 8.0, "NO DATA 0:10"},
        {800, 480, 15.0, "UNREADABLE 1:02:03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mark);
        FrameValue f = Sample(c.Width, c.Height, c.Sog);
        f.StaleMark = QString::fromLatin1(c.Mark);
        const MarkGeometry m = StaleMarkGeometry(f);
        TRecordingCanvas mark;
        DrawGlyphText(mark, m.X, m.Y, f.StaleMark, 0, m.HSize, m.VSize);
        int right = 0, bottom = 0;
        for (const TCanvasOp& op : mark.Ops)
            for (const QPoint& p : op.Points) right = std::max(right, p.x() + op.PenWidth / 2), bottom = std::max(bottom, p.y() + op.PenWidth / 2);
        const SpeedFiguresGeometry sog = ShownSpeedFigures(f);
        EXPECT_LT(bottom, sog.Y - sog.HSize) << "above the speed figures";
        EXPECT_LT(right, f.Layout.COMPx - f.Layout.COMPr) << "left of the compass";
        EXPECT_GE(m.HSize, 1);
    }
}

} // namespace
