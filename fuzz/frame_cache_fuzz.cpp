// The frame cache against the frame drawn whole: after any sequence of frame values
// (speeds, courses, stale marks, messages, orientations, schemes, custom colours,
// names, scales, units, sizes), the image the cache leaves is the one DrawFrame
// paints on a cleared image, pixel for pixel. Core only: a GUI application for the
// system font of local direction names, no window.
//
// Input: byte 0, bits 0-1 the window size, bit 2 smoothed edges; then steps of two
// bytes, a change and its argument (at most 24 steps: each draws two frames).
#include "oracle.h"

#include "core/directions.h"
#include "core/frame_cache.h"
#include "core/layout.h"
#include "core/schemes.h"
#include "platform/canvas.h"

#include <QGuiApplication>

#include <cstdint>
#include <iterator>
#include <optional>

namespace {

const QSize WindowSizes[] = {{320, 240}, {240, 320}, {160, 120}, {400, 240}};
const std::optional<double> Speeds[] = {0.0, 3.1, 6.4, 12.5, 41.3, 123.4, std::nullopt};
const std::optional<int> Courses[] = {0, 45, 90, 179, 180, 200, 359, 360, std::nullopt};
const char* const StaleMarks[] = {"", "NO FIX 0:42", "NO FIX 1:07", "NO DATA"};
const char* const Messages[] = {"", "The port was closed by the system"};
const char* const Units[] = {"Knots", "Kmh", "Mph"};
const int TopSpeeds[] = {8, 16, 32, 64};
const double Maxima[] = {0.0, 3.1, 7.5, 12.5, 40.0, 123456789.0};
const InstrumentColours Custom{0x102030, 0x00FF00, 0xFF00FF, 0x0000FF, 0x808000, 0x00FFFF, 0x404040, 0xFFFFFF, 0x00A0FF};
constexpr int StepsBound = 24;

template <typename T, std::size_t N>
const T& Pick(const T (&table)[N], std::uint8_t at)
{
    return table[at % N];
}

void Resize(FrameValue& f, QSize size)
{
    f.Width = size.width(), f.Height = size.height();
    f.Layout = ComputeInstrumentLayout(f.Width, f.Height, f.TopSpeed);
}

FrameValue FirstFrame(QSize size)
{
    FrameValue f;
    f.Sog = 6.4, f.Cog = 90, f.MaxSpeed = 7.5, f.TopSpeed = 8;
    f.Latitude = QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N");
    f.Longitude = QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E");
    f.Time = QStringLiteral("12:00:00");
    f.Colours = *SchemeColours(0, Custom);
    f.Directions = EnglishDirectionNames();
    f.BellIconShown = true, f.BellIcon = QStringLiteral("$"), f.SpeedUnit = QStringLiteral("Knots");
    Resize(f, size);
    return f;
}

// A colour from an argument: each channel one of four levels.
TColor ColourOf(std::uint8_t a) { return (a & 3) * 0x55 | ((a >> 2) & 3) * 0x5500 | ((a >> 4) & 3) * 0x550000; }

void SetNames(FrameValue& f, std::uint8_t a)
{
    f.Directions = a % 2 ? LocalDirectionNames(DefaultLocalDirections()) : EnglishDirectionNames();
    f.DirectionsInStrokeFont = a % 4 < 2;
}

// The changes from one frame to the next, by the step's first byte.
using Change = void (*)(FrameValue&, std::uint8_t);
const Change Changes[] = {
    [](FrameValue& f, std::uint8_t a) { f.Sog = Pick(Speeds, a), f.NoFixYet = a >= 224; },
    [](FrameValue& f, std::uint8_t a) { f.Cog = Pick(Courses, a); },
    [](FrameValue& f, std::uint8_t a) { f.MaxSpeed = Pick(Maxima, a); },
    [](FrameValue& f, std::uint8_t a) { f.StaleMark = QString::fromLatin1(Pick(StaleMarks, a)); },
    [](FrameValue& f, std::uint8_t a) { f.Message = QString::fromLatin1(Pick(Messages, a)); },
    [](FrameValue& f, std::uint8_t a) { f.CourseUp = a & 1, f.NorthNeedle = a & 2; },
    [](FrameValue& f, std::uint8_t a) { f.Colours = *SchemeColours(a % SchemeCount, Custom); },
    [](FrameValue& f, std::uint8_t a) { f.Colours.ROSE = ColourOf(a); },
    [](FrameValue& f, std::uint8_t a) { f.Colours.NORTH = ColourOf(a); },
    [](FrameValue& f, std::uint8_t a) { f.Colours.TOP = ColourOf(a); },
    [](FrameValue& f, std::uint8_t a) { f.Colours.BG = ColourOf(a); },
    [](FrameValue& f, std::uint8_t a) { f.Colours.BG = 0xFFFFFF, f.ScreenshotBorder = a & 1; },
    SetNames,
    [](FrameValue& f, std::uint8_t a) { f.TopSpeed = Pick(TopSpeeds, a), Resize(f, {f.Width, f.Height}); },
    [](FrameValue& f, std::uint8_t a) { f.BellIconShown = a & 1, f.SpeedUnit = QString::fromLatin1(Pick(Units, a >> 1)); },
    [](FrameValue& f, std::uint8_t a) { Resize(f, Pick(WindowSizes, a)); },
    [](FrameValue& f, std::uint8_t a) { f.Time = QStringLiteral("12:%1:00").arg(a % 60, 2, 10, QLatin1Char('0')); },
};

int PixelsDiffering(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "kurslyn-fuzz";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv); // lives as long as the process
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const bool smooth = data[0] & 4;
    FrameValue f = FirstFrame(Pick(WindowSizes, data[0] & 3));
    // The glyph pictures live across inputs, as they do across the frames of a run.
    static TPictureStore pictures;
    QImage image;
    TCanvas canvas(nullptr, &pictures);
    canvas.SetAntialiasing(smooth);
    FrameCache cache(&pictures);
    for (std::size_t at = 1, step = 0; step <= StepsBound && at <= size; at += 2, ++step) {
        if (at + 1 < size) Pick(Changes, data[at])(f, data[at + 1]);
        if (image.size() != QSize(f.Width, f.Height)) {
            image = QImage(f.Width, f.Height, QImage::Format_RGB32);
            canvas.SetTarget(&image);
        }
        cache.Draw(canvas, f);
        canvas.EndPaint();
        const QImage whole = FrameImage(f, smooth, &pictures);
        Require(image == whole, [&] {
            return QStringLiteral("after step %1 (change %2) the cached frame differs from the whole one in %3 pixels")
                .arg(step).arg(at + 1 < size ? data[at] % std::size(Changes) : -1).arg(PixelsDiffering(image, whole));
        });
    }
    return 0;
}
