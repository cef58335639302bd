// The window's state as the values the core draws from.
#pragma once

#include "core/layout.h"
#include "core/readout.h"
#include "core/schemes.h"

#include <QString>

#include <array>
#include <optional>

class TForm1;
struct FrameValue;

// What the instrument is drawn with besides the readings: the chosen speed unit and
// scale, the colours, the bell's icon and the direction names.
struct InstrumentChoices {
    QString SpeedUnit;            // as the instrument writes it ("KNOTS" for a stored unit not known)
    double SpeedUnitFactor = 0.0; // a speed in knots times this is a speed in the unit
    int TopSpeed = 0;             // the top of the speed scale in use
    std::array<int, 3> TopSpeeds{}; // the tops of the scale's three items, in the unit
    InstrumentColours Colours;       // in use
    InstrumentColours CustomColours; // of the custom scheme, from the settings file
    QString BellIcon;                // "$" the bell, "#" the loudspeaker
    std::array<QString, 8> Directions; // N, NE, E ... as the instrument writes them
    bool LocalDanish = false;          // the local names are the Danish ones
};

// The top of the speed scale a frame is drawn with: the limit of the chosen item of
// RGTopSpeedLimit, or the top in use when no item is chosen.
int ChosenTopSpeed(const TForm1& form);

// The frame of the window's state, without the speed, course, position and time,
// which DrawInstrument is given.
FrameValue WindowFrame(const TForm1& form);

// The window's instrument drawn and shown: speed, course and position as shown (none:
// before the first valid fix), and the time.
void DrawInstrument(TForm1& form, const std::optional<TReadout>& shown, const QString& timeText);
