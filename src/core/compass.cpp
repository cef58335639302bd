#include "core/compass.h"

#include "core/basis.h"
#include "platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

// Degrees to radians with the ten-digit factor; the radians are kept as a double.
double Radians(long double degrees) { return static_cast<double>(degrees * 0.0174532925L); }

// Draws the parts of one compass: offsets from the centre are placed as they are
// north-up, or turned so that the course is at the top.
class CompassPainter {
public:
    CompassPainter(TCanvas& canvas, const CompassValue& v) : C(canvas), V(v), Rho(360.0 - v.Course) {}
    void Ticks();
    void Rim();
    void NorthArrow();
    void NorthNeedle();
    void LetterN();
    void Hub();

private:
    QPoint Place(int dx, int dy) const
    {
        return V.CourseUp ? V.Centre + RotatePoint(QPoint(dx, dy), Rho) : V.Centre + QPoint(dx, dy);
    }
    void MoveTo(int dx, int dy)
    {
        const QPoint p = Place(dx, dy);
        C.MoveTo(p.x(), p.y());
    }
    void LineTo(int dx, int dy)
    {
        const QPoint p = Place(dx, dy);
        C.LineTo(p.x(), p.y());
    }
    void Pen(TColor colour, int width)
    {
        C.Pen().Color = colour;
        C.Pen().Width = width;
    }
    void Triangle(QPoint a, QPoint b, QPoint d) { C.Polygon({Place(a.x(), a.y()), Place(b.x(), b.y()), Place(d.x(), d.y())}); }

    TCanvas& C;
    const CompassValue& V;
    const double Rho; // the turn that brings the course to the top
};

// Every ten degrees and the four intercardinal points; north twice (0 and 360).
void CompassPainter::Ticks()
{
    const int R = V.Radius, P = V.PenWidth;
    C.Brush().Style = TBrushStyle::bsClear;
    for (int i = 0; i <= 360; ++i) {
        const bool intercardinal = i == 45 || i == 135 || i == 225 || i == 315;
        if (i % 10 != 0 && !intercardinal) continue;
        const double a = Radians(i - 90);
        const long double ca = std::cos(static_cast<long double>(a));
        const long double sa = std::sin(static_cast<long double>(a));
        int r, width;
        if (intercardinal) {
            r = static_cast<int>(R * 0.875L), width = 2 * P;
        } else if (i % 90 == 0) {
            r = static_cast<int>(R * 0.75L), width = 3 * P;
        } else {
            r = static_cast<int>(R * 0.9L), width = P / 2;
        }
        Pen(V.Rose, width);
        MoveTo(RoundHalfEven(R * ca), RoundHalfEven(R * sa));
        LineTo(RoundHalfEven(r * ca), RoundHalfEven(r * sa));
    }
}

// Not filled, so the ticks stay visible.
void CompassPainter::Rim()
{
    const int R = V.Radius;
    Pen(V.Rose, V.PenWidth);
    C.Brush().Style = TBrushStyle::bsClear;
    C.Ellipse(V.Centre.x() - R, V.Centre.y() - R, V.Centre.x() + R, V.Centre.y() + R);
}

// A shaft through the centre, a cross bar and a filled head outside the rim.
void CompassPainter::NorthArrow()
{
    const int R = V.Radius, P = V.PenWidth;
    Pen(V.North, 4 * P);
    MoveTo(0, -RoundHalfEven(R * 0.95L));
    LineTo(0, R);
    Pen(V.North, 2 * P);
    MoveTo(-(R / 2), 0);
    LineTo(R / 2, 0);
    const int s = RoundHalfEven(R * 0.2L);
    const int w = RoundHalfEven(s * 0.66L);
    const int y0 = RoundHalfEven(R * 0.85L);
    Pen(V.North, P);
    C.Brush().Color = V.North;
    Triangle({w, -y0}, {0, -y0 - s}, {-w, -y0});
}

// A cross bar, a filled north half and a south half outlined only.
void CompassPainter::NorthNeedle()
{
    const int R = V.Radius, A = V.NeedleLength, P = V.PenWidth;
    const int n = RoundHalfEven(A * 0.5L);
    Pen(V.North, 2 * P);
    MoveTo(-n, 0);
    LineTo(n, 0);
    const int w = RoundHalfEven(R * 0.18L);
    const int L = RoundHalfEven(A * 1.01L);
    Pen(V.North, P);
    C.Brush().Color = V.North;
    Triangle({0, -L}, {w, 0}, {-w, 0});
    C.Brush().Color = V.Background;
    Triangle({0, L}, {w, 0}, {-w, 0});
}

// The letter N beyond the tip, turning with the rose.
void CompassPainter::LetterN()
{
    const int a = RoundHalfEven(V.Radius * 0.06L);
    const int h = RoundHalfEven(V.Radius * 0.15L);
    const int M = RoundHalfEven(V.NeedleLength * 1.03L);
    Pen(V.North, 2 * V.PenWidth);
    MoveTo(-a, -M);
    LineTo(-a, -M - h);
    LineTo(a, -M);
    LineTo(a, -M - h);
}

// A disc in the background colour over the centre.
void CompassPainter::Hub()
{
    const int P = V.PenWidth, x = V.Centre.x(), y = V.Centre.y();
    Pen(V.Background, 0);
    C.Brush().Color = V.Background;
    C.Brush().Style = TBrushStyle::bsSolid;
    C.Ellipse(x - 2 * P, y - 2 * P, x + 2 * P, y + 2 * P);
}

} // namespace

QPoint RotatePoint(QPoint point, double angle)
{
    const double a = Radians(angle);
    const long double c = std::cos(static_cast<long double>(a));
    const long double s = std::sin(static_cast<long double>(a));
    return QPoint(RoundHalfEven(point.x() * c - point.y() * s), RoundHalfEven(point.x() * s + point.y() * c));
}

void DrawCompass(TCanvas& canvas, const CompassValue& compass)
{
    DrawRose(canvas, compass);
    DrawCompassCentre(canvas, compass);
}

void DrawRose(TCanvas& canvas, const CompassValue& compass)
{
    CompassPainter painter(canvas, compass);
    painter.Ticks();
    painter.Rim();
    canvas.Brush().Color = compass.North;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    if (compass.Needle)
        painter.NorthNeedle();
    else
        painter.NorthArrow();
    painter.LetterN();
}

void DrawCompassCentre(TCanvas& canvas, const CompassValue& compass)
{
    // Course up, the rose is turned by the course, and the heading with it.
    if (compass.Heading)
        DrawHeadingPointer(canvas, compass.Centre, compass.Radius, compass.PenWidth,
                           compass.CourseUp ? *compass.Heading - compass.Course : *compass.Heading, compass.CourseColour);
    if (compass.CourseArrow)
        DrawCourseArrow(canvas, compass.Centre, compass.Radius, compass.PenWidth, compass.CourseUp ? 0 : compass.Course,
                        compass.CourseColour);
    CompassPainter(canvas, compass).Hub();
}

int RoseReach(const CompassValue& c)
{
    const int R = c.Radius, A = c.NeedleLength;
    const int reach = std::max({R, RoundHalfEven(A * 1.03L) + RoundHalfEven(R * 0.15L), RoundHalfEven(A * 1.01L),
                                RoundHalfEven(R * 0.85L) + RoundHalfEven(R * 0.2L)});
    // The widest pen (the cardinal ticks, 3P) reaches half its width beyond a point.
    return reach + 2 * c.PenWidth + 2;
}

void DrawHeadingPointer(TCanvas& canvas, QPoint centre, int size, int penWidth, int angle, TColor colour)
{
    const int k = RoundHalfEven(size / 27.0L);
    static const QPoint outline[] = {{0, -25}, {-4, -8}, {4, -8}, {0, -25}};
    std::vector<QPoint> points;
    points.reserve(std::size(outline));
    for (const QPoint& u : outline) points.push_back(RotatePoint(u * k, angle) + centre);
    canvas.Pen().Color = colour;
    canvas.Pen().Width = qMax(1, penWidth);
    canvas.Brush().Style = TBrushStyle::bsClear;
    canvas.Polygon(points);
}

void DrawCourseArrow(TCanvas& canvas, QPoint centre, int size, int penWidth, int angle, TColor colour)
{
    const int k = RoundHalfEven(size / 27.0L);
    static const QPoint outline[] = {{0, -27}, {-6, -17}, {-2, -17}, {-2, 15}, {0, 12},
                                     {2, 15},  {2, -17},  {6, -17},  {0, -27}};
    std::vector<QPoint> points;
    points.reserve(std::size(outline));
    for (const QPoint& u : outline) points.push_back(RotatePoint(u * k, angle) + centre);
    canvas.Pen().Color = colour;
    canvas.Pen().Width = penWidth;
    canvas.Brush().Color = colour;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Polygon(points);
}
