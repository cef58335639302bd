// The sentences a receiver's fix is merged from, beside RMC: speed and course (VTG),
// position (GGA, GNS, GLL), date and time (ZDA) and heading (HDT, HDG), from any
// satellite receiver's talker, and heading from compasses and instruments as well.
#pragma once

#include "core/nmea.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTime>

#include <optional>

enum class SentenceType { RMC, VTG, GGA, GNS, GLL, ZDA, HDT, HDG };

// The talkers whose heading sentences are taken: the satellite talkers (a receiver
// with two antennas knows its heading), a magnetic compass, a north-seeking gyro,
// integrated instrumentation and an autopilot.
inline constexpr const char* HeadingTalkers[] = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI", "IN",
                                                 "HC", "HE", "II", "AG", "AP"};

// What each type of sentence tells. A type that carries a value always tells it: an
// empty field means the receiver does not know it (an RMC without course at anchor),
// not that the sentence says nothing of it.
bool CarriesMotion(SentenceType type);   // speed and course over ground
bool CarriesPosition(SentenceType type);
bool CarriesHeading(SentenceType type);

// One sentence's values, as the fix is made of them. Position fields stay the texts
// received (their digits are the precision shown); speed in knots, course and heading
// in degrees true, as numbers. Mode is the mode field with the sentence's checksum
// behind it, as RMC's is shown ("A*07"), or one blank for a sentence without one.
struct TSentenceValues {
    SentenceType Type = SentenceType::RMC;
    // The sentence's status, mode or fix quality says its values can be shown.
    bool Valid = false;
    std::optional<double> Speed, Course;
    QString Latitude, NorthSouth, Longitude, EastWest;
    std::optional<double> Heading;
    QString Mode = QStringLiteral(" ");
    QTime Time; // UTC; not valid when the sentence has none
    QDate Date;
};

// The values of a line (blanks at both ends removed) that ends in one of the sentences
// above whose checksum matches and whose values are plausible, as DecodeRmc takes an
// RMC line; nothing otherwise.
std::optional<TSentenceValues> DecodeSentence(QStringView line);
