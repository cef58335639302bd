// Parts of the instrument geometry as plain values, computed from a window size
// alone and written to no field of the window.
#pragma once

class QString;

// Grid origin and size factors of the speed figures.
struct SpeedFiguresGeometry {
    int X = 0, Y = 0, HSize = 0, VSize = 0;
    bool operator==(const SpeedFiguresGeometry&) const = default;
};

// Places before the decimal point that the layout makes room for at a top of the
// speed scale: one up to a top of 10, two above.
int SpeedFigurePlaces(int topSpeed);

// Places before the decimal point of a speed text; a sign takes a place like a digit.
int WholePlaces(const QString& speedText);

// The speed figures of a width x height window for a speed with that many places
// before the point. One place is the large design size; two are drawn at 0.8 of it,
// and more share the width of two, so the figures stay clear of the compass.
SpeedFiguresGeometry SpeedFiguresLayout(int width, int height, int wholePlaces);
