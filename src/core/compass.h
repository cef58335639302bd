// The compass: 41 ticks inside a rim, a north arrow or needle with its letter N,
// the course arrow and a hub, north-up or turned so that the course is at the top.
// Angles turn clockwise on the screen; y grows downwards.
#pragma once

#include "core/schemes.h"

#include <QPoint>

#include <optional>

class TCanvas;

struct CompassValue {
    QPoint Centre;
    int NeedleLength = 0; // half the needle; also how far out the letter N stands
    int Radius = 0;       // of the rose and its rim
    int PenWidth = 0;     // every line width is a multiple of it
    int Course = 0;       // whole degrees
    bool CourseUp = false;    // the rose turns so that the course is at the top
    bool Needle = false;      // the north needle; otherwise the north arrow
    bool CourseArrow = true;  // there is a course to point to
    TColor Rose = 0, North = 0, CourseColour = 0, Background = 0;
    // The heading in whole degrees, where it is known: a hollow pointer under the course arrow.
    std::optional<int> Heading = std::nullopt;
};

// An offset turned by angle degrees (clockwise on the screen), rounded to whole pixels.
QPoint RotatePoint(QPoint point, double angle);

void DrawCompass(TCanvas& canvas, const CompassValue& compass);
// The two halves of the compass in their order: the rose (ticks, rim, north indicator
// and its letter), then the course arrow and the hub over it.
void DrawRose(TCanvas& canvas, const CompassValue& compass);
void DrawCompassCentre(TCanvas& canvas, const CompassValue& compass);
// How far from the centre the rose's pixels reach, pens included, in any turn.
int RoseReach(const CompassValue& compass);
// The heading pointer: a narrow hollow triangle from near the hub out to the rim, scaled
// as the course arrow and pointing to `angle`, so that heading and course over ground
// read apart at a glance (the course arrow is solid and drawn over it).
void DrawHeadingPointer(TCanvas& canvas, QPoint centre, int size, int penWidth, int angle, TColor colour);
// The course arrow, scaled to a compass of radius `size` and pointing to `angle`.
void DrawCourseArrow(TCanvas& canvas, QPoint centre, int size, int penWidth, int angle, TColor colour);
