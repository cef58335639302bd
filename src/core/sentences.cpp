#include "core/sentences.h"

#include "core/basis.h"
#include "core/nmea_fields.h"
#include "core/tag_block.h"

#include <QStringBuilder>

#include <algorithm>
#include <cmath>
#include <span>

bool CarriesMotion(SentenceType type) { return type == SentenceType::RMC || type == SentenceType::VTG; }

bool CarriesPosition(SentenceType type)
{
    return type == SentenceType::RMC || type == SentenceType::GGA || type == SentenceType::GNS ||
           type == SentenceType::GLL;
}

bool CarriesHeading(SentenceType type) { return type == SentenceType::HDT || type == SentenceType::HDG; }

namespace {

// The mode field with the checksum behind it, as RMC's mode is shown; one blank when
// the sentence ends before it.
QString ModeOf(const TNmeaFields& field, int number, const TVerifiedSentence& sentence)
{
    if (number > field.Count()) return QStringLiteral(" ");
    return field.View(number) % QLatin1Char('*') % sentence.Digits();
}

// A mode indicator of NMEA 2.3 on: N is no fix; every other letter a fix of some kind.
bool ModeValid(QStringView mode) { return mode != QLatin1String("N"); }

bool HeadingPlausible(QStringView field) { return NumberWithin(field, 0.0, FullCircleDegrees); }

double WithinCircle(double degrees)
{
    const double d = std::fmod(degrees, FullCircleDegrees);
    return d < 0 ? d + FullCircleDegrees : d;
}

using Decoder = std::optional<TSentenceValues> (*)(const TVerifiedSentence& sentence);

// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07
// Read as DecodeRmc reads it (see nmea.cpp).
std::optional<TSentenceValues> DecodeRmcValues(const TVerifiedSentence& sentence)
{
    const std::optional<TRmcFix> fix = RmcOf(sentence);
    if (!fix) return std::nullopt;
    return TSentenceValues{SentenceType::RMC, fix->Valid(), fix->Speed,    fix->Course,      fix->Latitude, fix->NorthSouth,
                           fix->Longitude,    fix->EastWest, std::nullopt, fix->Mode, fix->Utc.time(), fix->Utc.date()};
}

// $GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25
//  2 course over ground, degrees true   6 speed over ground, knots    10 mode (NMEA 2.3 on)
//  3 T                                   7 N                              N: not valid
//  4 course, degrees magnetic (unused)   8 speed, km/h (unused)
//  5 M                                   9 K
// Receivers older than NMEA 2.0 leave out the letters: $GPVTG,054.7,034.4,005.5,010.2*hh.
std::optional<TSentenceValues> DecodeVtg(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    const bool lettered = field.View(3) == QLatin1String("T") || field.Count() > 5;
    const QStringView course = field.View(2), speed = field.View(lettered ? 6 : 4);
    if (!NumberWithin(speed, 0.0, HighestPlausibleKnots) || !NumberWithin(course, 0.0, FullCircleDegrees))
        return std::nullopt;
    TSentenceValues v;
    v.Type = SentenceType::VTG;
    v.Speed = NumberGiven(speed);
    v.Course = NumberGiven(course);
    v.Mode = lettered ? ModeOf(field, 10, sentence) : QStringLiteral(" ");
    v.Valid = (v.Speed || v.Course) && (!lettered || field.Count() < 10 || ModeValid(field.View(10)));
    return v;
}

// A position sentence's values: the position from its latitude field on, and the time of the fix.
TSentenceValues PositionSentence(SentenceType type, const TNmeaFields& field, int latitude, int time)
{
    TSentenceValues v;
    v.Type = type;
    v.Time = NmeaTime(field.View(time));
    v.Latitude = field[latitude];
    v.NorthSouth = field[latitude + 1];
    v.Longitude = field[latitude + 2];
    v.EastWest = field[latitude + 3];
    return v;
}

// $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
//  2 time of the fix, UTC   3-6 latitude, N/S, longitude, E/W
//  7 fix quality: 0 none, 1 GPS, 2 differential, 4 and 5 RTK, 6 estimated, 7 manual, 8 simulated
//  8 satellites used, 9 HDOP, 10-13 altitude and geoid separation, 14-15 DGPS age and station (unused)
std::optional<TSentenceValues> DecodeGga(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    TSentenceValues v = PositionSentence(SentenceType::GGA, field, 3, 2);
    const QStringView quality = field.View(7);
    v.Valid = !quality.isEmpty() && quality != QLatin1String("0") && !v.Latitude.isEmpty();
    return v;
}

// $GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,,V*70
//  2 time of the fix, UTC   3-6 latitude, N/S, longitude, E/W
//  7 mode, one letter for each system (GPS, GLONASS, Galileo, BeiDou ...): N no fix,
//    A autonomous, D differential, P precise, R RTK, F float RTK, E estimated, M manual, S simulated
//  8 satellites, 9 HDOP, 10-11 altitude and geoid separation, 12-13 DGPS age and station,
//  14 navigational status (NMEA 4.1; unused)
std::optional<TSentenceValues> DecodeGns(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    TSentenceValues v = PositionSentence(SentenceType::GNS, field, 3, 2);
    const QStringView mode = field.View(7);
    const bool someFix = std::any_of(mode.begin(), mode.end(), [](QChar c) { return c != QLatin1Char('N'); });
    v.Valid = someFix && mode != QLatin1String(" ") && !v.Latitude.isEmpty();
    v.Mode = ModeOf(field, 7, sentence);
    return v;
}

// $GPGLL,4916.45,N,12311.12,W,225444,A,A*5C
//  2-5 latitude, N/S, longitude, E/W    6 time of the fix, UTC
//  7 status: A valid, V void (NMEA 2.0 on; older receivers end at the position)
//  8 mode (NMEA 2.3 on): N not valid
std::optional<TSentenceValues> DecodeGll(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    TSentenceValues v = PositionSentence(SentenceType::GLL, field, 2, 6);
    const bool statusGiven = field.Count() >= 7;
    const bool statusValid = !statusGiven || field.View(7) == QLatin1String("A");
    const bool modeValid = field.Count() < 8 || ModeValid(field.View(8));
    v.Valid = statusValid && modeValid && !v.Latitude.isEmpty();
    v.Mode = ModeOf(field, 8, sentence);
    return v;
}

// $GPZDA,201530.00,04,07,2002,00,00*60
//  2 time, UTC   3 day   4 month   5 year (four digits)   6-7 local zone hours and minutes (unused)
std::optional<TSentenceValues> DecodeZda(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    TSentenceValues v;
    v.Type = SentenceType::ZDA;
    v.Time = NmeaTime(field.View(2));
    const QStringView day = field.View(3), month = field.View(4), year = field.View(5);
    if (IsIntText(day.toString()) && IsIntText(month.toString()) && year.size() == 4 && IsIntText(year.toString()))
        v.Date = QDate(TextToInt(year.toString()), TextToInt(month.toString()), TextToInt(day.toString()));
    v.Valid = v.Time.isValid() && v.Date.isValid();
    return v;
}

// $HEHDT,274.07,T*03
//  2 heading, degrees true   3 T
std::optional<TSentenceValues> DecodeHdt(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    if (!HeadingPlausible(field.View(2))) return std::nullopt;
    TSentenceValues v;
    v.Type = SentenceType::HDT;
    v.Heading = NumberGiven(field.View(2));
    if (v.Heading) v.Heading = WithinCircle(*v.Heading);
    v.Valid = v.Heading.has_value();
    return v;
}

// Degrees east count up, degrees west down; none for an empty field.
std::optional<double> Easterly(QStringView degrees, QStringView eastWest)
{
    if (degrees.isEmpty()) return 0.0;
    if (!NumberWithin(degrees, 0.0, 180.0)) return std::nullopt;
    if (eastWest.isEmpty() && TextToReal(degrees) == 0.0) return 0.0;
    if (eastWest == QLatin1String("E")) return TextToReal(degrees);
    if (eastWest == QLatin1String("W")) return -TextToReal(degrees);
    return std::nullopt;
}

// $HCHDG,98.3,0.0,E,12.6,W*57
//  2 magnetic sensor heading, degrees   3-4 deviation, E or W   5-6 variation, E or W
// True heading = sensor heading + deviation + variation, east counted up; where the
// compass gives neither, its heading is taken as it stands.
std::optional<TSentenceValues> DecodeHdg(const TVerifiedSentence& sentence)
{
    const TNmeaFields field(sentence.Body());
    const std::optional<double> deviation = Easterly(field.View(3), field.View(4));
    const std::optional<double> variation = Easterly(field.View(5), field.View(6));
    if (!HeadingPlausible(field.View(2)) || !deviation || !variation) return std::nullopt;
    TSentenceValues v;
    v.Type = SentenceType::HDG;
    if (const std::optional<double> sensor = NumberGiven(field.View(2)))
        v.Heading = WithinCircle(*sensor + *deviation + *variation);
    v.Valid = v.Heading.has_value();
    return v;
}

struct DecoderEntry {
    SentenceType Type;
    const char16_t* Address;
    std::span<const char* const> Talkers;
    Decoder Decode;
};

const DecoderEntry Decoders[] = {
    {SentenceType::RMC, u"RMC", RmcTalkers, DecodeRmcValues},
    {SentenceType::VTG, u"VTG", RmcTalkers, DecodeVtg},    {SentenceType::GGA, u"GGA", RmcTalkers, DecodeGga},
    {SentenceType::GNS, u"GNS", RmcTalkers, DecodeGns},    {SentenceType::GLL, u"GLL", RmcTalkers, DecodeGll},
    {SentenceType::ZDA, u"ZDA", RmcTalkers, DecodeZda},    {SentenceType::HDT, u"HDT", HeadingTalkers, DecodeHdt},
    {SentenceType::HDG, u"HDG", HeadingTalkers, DecodeHdg},
};

} // namespace

std::optional<TSentenceValues> DecodeSentence(QStringView line)
{
    const std::optional<QStringView> behindTags = BehindTagBlock(line);
    if (!behindTags) return std::nullopt;
    // Found once; most lines of a receiver (GSA, GSV) then fail at the address.
    const std::optional<TVerifiedSentence> sentence = SentenceAtEnd(*behindTags);
    if (!sentence) return std::nullopt;
    for (const DecoderEntry& entry : Decoders)
        if (HasAddress(*sentence, entry.Address, entry.Talkers))
            return ChecksumMatches(*sentence) ? entry.Decode(*sentence) : std::nullopt;
    return std::nullopt;
}
