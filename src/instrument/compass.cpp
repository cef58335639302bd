// The compass: 41 ticks inside a rim, a north arrow or needle with its letter N,
// the course arrow and a hub, north-up or turned so that the course is at the top.
// Angles turn clockwise on the screen; y grows downwards.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/canvas.h"
#include "platform/radio_group.h"

#include <cmath>
#include <vector>

namespace {

// Degrees to radians with the ten-digit factor; the radians are kept as a double.
double Radians(long double degrees) { return static_cast<double>(degrees * 0.0174532925L); }

} // namespace

QPoint TForm1::RotatePoint(QPoint point, double angle)
{
    const double a = Radians(angle);
    const long double c = std::cos(static_cast<long double>(a));
    const long double s = std::sin(static_cast<long double>(a));
    return QPoint(RoundHalfEven(point.x() * c - point.y() * s), RoundHalfEven(point.x() * s + point.y() * c));
}

void TForm1::RotatedMoveTo(int centreX, int offsetX, int centreY, int offsetY, double angle)
{
    const QPoint p = RotatePoint(QPoint(offsetX, offsetY), angle);
    WindowCanvas().MoveTo(centreX + p.x(), centreY + p.y());
}

void TForm1::RotatedLineTo(int centreX, int offsetX, int centreY, int offsetY, double angle)
{
    const QPoint p = RotatePoint(QPoint(offsetX, offsetY), angle);
    WindowCanvas().LineTo(centreX + p.x(), centreY + p.y());
}

void TForm1::DrawCompass(int centreX, int centreY, int needleLength, int radius, int penWidth, int course)
{
    TCanvas& c = WindowCanvas();
    const bool courseUp = RGCompassUp->ItemIndex() == 1;
    const double rho = 360.0 - course; // the turn that brings the course to the top
    const int R = radius, A = needleLength, P = penWidth;

    // Placing an offset: as it is north-up, turned by rho course-up.
    auto place = [&](int dx, int dy) {
        return courseUp ? QPoint(centreX, centreY) + RotatePoint(QPoint(dx, dy), rho) : QPoint(centreX + dx, centreY + dy);
    };
    auto moveTo = [&](int dx, int dy) {
        if (courseUp)
            RotatedMoveTo(centreX, dx, centreY, dy, rho);
        else
            c.MoveTo(centreX + dx, centreY + dy);
    };
    auto lineTo = [&](int dx, int dy) {
        if (courseUp)
            RotatedLineTo(centreX, dx, centreY, dy, rho);
        else
            c.LineTo(centreX + dx, centreY + dy);
    };
    auto pen = [&](TColor colour, int width) {
        c.SetPenColor(colour);
        c.SetPenWidth(width);
    };
    auto triangle = [&](QPoint a, QPoint b, QPoint d) { c.Polygon({place(a.x(), a.y()), place(b.x(), b.y()), place(d.x(), d.y())}); };

    // 1. Ticks: every ten degrees and the four intercardinal points; north twice (0 and 360).
    c.SetBrushStyle(TBrushStyle::bsClear);
    for (int i = 0; i <= 360; ++i) {
        const bool intercardinal = i == 45 || i == 135 || i == 225 || i == 315;
        if (i % 10 != 0 && !intercardinal) continue;
        const double a = Radians(i - 90);
        const long double ca = std::cos(static_cast<long double>(a));
        const long double sa = std::sin(static_cast<long double>(a));
        int r, width;
        if (intercardinal) {
            r = static_cast<int>(R * 0.875L);
            width = 2 * P;
        } else if (i % 90 == 0) {
            r = static_cast<int>(R * 0.75L);
            width = 3 * P;
        } else {
            r = static_cast<int>(R * 0.9L);
            width = P / 2;
        }
        pen(ROSEcol, width);
        moveTo(RoundHalfEven(R * ca), RoundHalfEven(R * sa));
        lineTo(RoundHalfEven(r * ca), RoundHalfEven(r * sa));
    }

    // 2. Rim, not filled.
    pen(ROSEcol, P);
    c.SetBrushStyle(TBrushStyle::bsClear);
    c.Ellipse(centreX - R, centreY - R, centreX + R, centreY + R);

    // 3. North indicator.
    c.SetBrushColor(NORTHcol);
    c.SetBrushStyle(TBrushStyle::bsSolid);
    if (RGNorthIndicator->ItemIndex() == 1) {
        const int n = RoundHalfEven(A * 0.5L);
        pen(NORTHcol, 2 * P);
        moveTo(-n, 0);
        lineTo(n, 0);
        const int w = RoundHalfEven(R * 0.18L);
        const int L = RoundHalfEven(A * 1.01L);
        pen(NORTHcol, P);
        c.SetBrushColor(NORTHcol);
        triangle({0, -L}, {w, 0}, {-w, 0});
        c.SetBrushColor(BGcol); // the south half is outlined only
        triangle({0, L}, {w, 0}, {-w, 0});
    } else {
        pen(NORTHcol, 4 * P);
        moveTo(0, -RoundHalfEven(R * 0.95L));
        lineTo(0, R);
        pen(NORTHcol, 2 * P);
        moveTo(-(R / 2), 0);
        lineTo(R / 2, 0);
        const int s = RoundHalfEven(R * 0.2L);
        const int w = RoundHalfEven(s * 0.66L);
        const int y0 = RoundHalfEven(R * 0.85L);
        pen(NORTHcol, P);
        c.SetBrushColor(NORTHcol);
        triangle({w, -y0}, {0, -y0 - s}, {-w, -y0});
    }
    // The letter N beyond the tip, turning with the rose.
    {
        const int a = RoundHalfEven(R * 0.06L);
        const int h = RoundHalfEven(R * 0.15L);
        const int M = RoundHalfEven(A * 1.03L);
        pen(NORTHcol, 2 * P);
        moveTo(-a, -M);
        lineTo(-a, -M - h);
        lineTo(a, -M);
        lineTo(a, -M - h);
    }

    // 4. Course arrow.
    DrawCourseArrow(centreX, centreY, R, P, course);

    // 5. Hub over the centre.
    pen(BGcol, 0);
    c.SetBrushColor(BGcol);
    c.SetBrushStyle(TBrushStyle::bsSolid);
    c.Ellipse(centreX - 2 * P, centreY - 2 * P, centreX + 2 * P, centreY + 2 * P);
}

void TForm1::DrawCourseArrow(int centreX, int centreY, int size, int penWidth, int angle)
{
    if (COGstr == QStringLiteral("---")) return;
    if (RGCompassUp->ItemIndex() == 1) angle = 0;
    const int k = RoundHalfEven(size / 27.0L);
    static const QPoint outline[] = {{0, -27}, {-6, -17}, {-2, -17}, {-2, 15}, {0, 12},
                                     {2, 15},  {2, -17},  {6, -17},  {0, -27}};
    std::vector<QPoint> points;
    points.reserve(std::size(outline));
    for (const QPoint& u : outline) points.push_back(RotatePoint(u * k, angle) + QPoint(centreX, centreY));
    TCanvas& c = WindowCanvas();
    c.SetPenColor(COGcol);
    c.SetPenWidth(penWidth);
    c.SetBrushColor(COGcol);
    c.SetBrushStyle(TBrushStyle::bsSolid);
    c.Polygon(points);
}
