// The user's choices as the settings file "Kurslyn.ini" stores them: read in one go
// at start-up, and written one key at a time when a choice changes. The file is read
// by hand too, so every rule of reading forgives: keywords are trimmed and upper-cased,
// numbers out of range keep their defaults, unknown words keep the first choice.
#pragma once

#include "core/baud_search.h"
#include "core/schemes.h"

#include <QString>

#include <array>
#include <cstdint>

// The language text that names a speed unit.
enum class SpeedUnitName { Knots, Kmh, Mph };

struct SpeedUnit {
    const char* Keywords[2]; // read; the first is also the one written, the second (if any) another way users write it
    double Factor;           // speed in knots times this is the speed in the unit
    SpeedUnitName Name;
};

// The units in the order of the speed-unit choice on the panel.
extern const std::array<SpeedUnit, 3> SpeedUnits;
constexpr int NoSpeedUnit = -1;

// The unit a stored keyword names (already trimmed and upper-cased), or NoSpeedUnit.
int FindSpeedUnit(const QString& keyword);
// The unit of a chosen item; no item chosen counts as knots.
int SpeedUnitOfItem(int item);

// An option of two choices stored as one of two keywords: the second is chosen only
// by its own keyword, anything else (or nothing) reads as the first.
struct TwoWayOption {
    const char* Section;
    const char* Key;
    const char* First; // also the read default
    const char* Second;
};

extern const TwoWayOption ShipBellOption;       // DISABLED / ENABLED
extern const TwoWayOption BellIconOption;       // loudspeaker / BELL (never written)
extern const TwoWayOption NorthIndicatorOption; // ARROW / NEEDLE
extern const TwoWayOption CompassUpOption;      // NORTHUP / SHIPCOURSEUP
extern const TwoWayOption DirectionsOption;     // ENGLISH / LOCAL

// The nine custom colours, in the order of their keys in section CUSTOMCOLORS.
struct CustomColourKey {
    const char* Key;
    const char* Default;
};
extern const std::array<CustomColourKey, 9> CustomColourKeys;

struct Options {
    QString PortNumber = QStringLiteral("0"); // the port's name without the system's prefix
    int Baud = DefaultBaud;         // a rate of BaudRates, or AutomaticBaud
    int FoundBaud = DefaultBaud;    // where the automatic search begins: the rate it last found
    QString SingleStrokeFile = QStringLiteral("bell.wav");
    QString DoubleStrokeFile = QStringLiteral("bell-bell.wav");
    bool BellOn = false;
    bool BellIcon = false;          // the bell glyph instead of the loudspeaker
    int ColorIndex = 0;             // as stored: the scheme choice limits it
    bool NorthNeedle = false;       // the needle instead of the arrow
    bool CourseUp = false;          // the ship's course up instead of north
    bool LocalDirections = false;   // the local direction names instead of English
    int SpeedUnit = 0;              // in SpeedUnits, or NoSpeedUnit: knots under the plain text "KNOTS"
    std::array<int, 3> SpeedLimits{8, 16, 32};
    int TopSpeedItem = 0;           // the limit that is the top of the speed scale
    int StaleSeconds = 10;          // age at which the shown fix counts as stale; 0: never
    std::array<TColor, 9> CustomColours{0x1E2800, 0x00C8FF, 0xFFC800, 0x2800FF, 0x005078,
                                        0x3C78B4, 0x3C5000, 0x508CC8, 0x2800A0};

    int TopSpeedLimit() const { return SpeedLimits[static_cast<size_t>(TopSpeedItem)]; }
    bool operator==(const Options&) const = default;
};

// What COMPORT/NUMBER stores for a chosen source, read back by PortOfSetting. A system
// port is stored as its name without the system's prefix ("ttyUSB0" and "/dev/ttyUSB0"
// as "USB0"); any other device as its whole path as written, so that a name under
// /dev/serial/by-id/ still finds the receiver when it is plugged into another socket; a
// network source as its address. A pseudo-terminal's path is not stored (a null text):
// its number is made anew each time and would name another program's terminal later.
QString PortSetting(const QString& source, const QString& prefix);
// The source a stored NUMBER names: a path or an address as stored, a number with the
// prefix put back ("USB0" as "ttyUSB0", looked up in the port list).
QString PortOfSetting(const QString& stored, const QString& prefix);
// A stored path or address is opened as it is; a port name is looked up in the list first.
bool PortSettingNamesItself(const QString& stored);

// Every stored choice; a key (or the whole file) that is missing gives its default.
Options ReadOptions(const QString& settingsFile);

// INSTRUMENT/STALESECONDS: whole seconds 0 to 86400 (0 turns the watchdog off); a
// missing key, or text that is no such number, gives the default of 10.
int ReadStaleSeconds(const QString& settingsFile);

// A custom colour "R,G,B": blanks ignored, a missing number counts as 0, and each
// number keeps its low eight bits (300 gives 44).
TColor ParseCustomColour(const QString& text);
TColor ReadCustomColour(const QString& settingsFile, const QString& key, const QString& defaultText);

// The writes of the choices the panel changes, in the form reading takes back.
void WriteTwoWay(const QString& settingsFile, const TwoWayOption& option, bool second);
void WriteColorIndex(const QString& settingsFile, int index);
void WriteSpeedUnit(const QString& settingsFile, int unit);
void WriteTopSpeedLimit(const QString& settingsFile, int limit);
void WriteBaud(const QString& settingsFile, int baud); // a rate, or AutomaticBaud as "AUTO"
void WriteFoundBaud(const QString& settingsFile, int rate);
