// The geometry of every instrument element as a value, computed from a screen size
// and the top of the speed scale. The design screen is 1368 units wide with the 16:9
// height of 770; positions and size factors scale with the screen width, and a quarter
// of the height by which the screen exceeds 16:9 moves the rows down.
#pragma once

class QString;

// Grid origin and size factors of the speed figures.
struct SpeedFiguresGeometry {
    int X = 0, Y = 0, HSize = 0, VSize = 0;
    bool operator==(const SpeedFiguresGeometry&) const = default;
};

// Every position and size factor of the instrument, named as the window's fields.
struct InstrumentLayout {
    int SBARb = 0, SBARhsize = 0, SBARvsize = 0;
    int LeftMargin = 0;
    int SOGx = 0, SOGy = 0, SOGhsize = 0, SOGvsize = 0;
    int COGx = 0, COGy = 0, COGhsize = 0, COGvsize = 0;
    int DIRx = 0, DIRy = 0, DIRhsize = 0, DIRvsize = 0;
    int OPPx = 0, OPPy = 0, OPPhsize = 0, OPPvsize = 0;
    int COMPx = 0, COMPy = 0, COMPa = 0, COMPr = 0, COMPpw = 0;
    int POSx = 0, POSy1 = 0, POSy2 = 0, POSy3 = 0, POShsize = 0, POSvsize = 0;
    bool operator==(const InstrumentLayout&) const = default;
};

// The size factor of the small texts (direction name, reciprocal, position, time).
constexpr double DefaultSmallCharSize = 4.2;

// The layout of a width x height screen for a speed scale up to topSpeed.
InstrumentLayout ComputeInstrumentLayout(int width, int height, int topSpeed,
                                         double smallCharSize = DefaultSmallCharSize);

// Places before the decimal point that the layout makes room for at a top of the
// speed scale: one up to a top of 10, two above.
int SpeedFigurePlaces(int topSpeed);

// Places before the decimal point of a speed text; a sign takes a place like a digit.
int WholePlaces(const QString& speedText);

// The speed figures of a width x height window for a speed with that many places
// before the point. One place is the large design size; two are drawn at 0.8 of it,
// and more share the width of two, so the figures stay clear of the compass.
SpeedFiguresGeometry SpeedFiguresLayout(int width, int height, int wholePlaces);
