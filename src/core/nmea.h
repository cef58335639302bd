// NMEA 0183 as the program reads it: the checksum that every sentence carries,
// and the decoding of a recommended-minimum (RMC) line into the fields the
// program shows, from any satellite receiver's talker.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// The checksum of a body, what stands between the "$" and the "*" of a sentence: the
// XOR of its characters as the receiver sent them, one byte each. Received text has
// one character a byte; a character beyond Latin-1 (never received) counts as "?".
int NmeaChecksumOf(QByteArrayView body);
int NmeaChecksumOf(QStringView body);
// Whether the two characters behind a "*" are the hex digits (either case) of the body's checksum.
bool NmeaChecksumMatches(QByteArrayView body, QByteArrayView digits);
bool NmeaChecksumMatches(QStringView body, QStringView digits);
// The checksum as a sentence carries it: two upper-case hex digits.
QByteArray NmeaChecksum(QByteArrayView body);
// "$" + body + "*" + checksum + CR LF, as a receiver sends it.
QByteArray NmeaSentence(QByteArrayView body);

// The talkers whose RMC sentences are taken: GPS, any combination of systems,
// GLONASS, Galileo, BeiDou (both codes), QZSS, NavIC and an integrated navigation
// system (a plotter passing its receiver's fix on).
inline constexpr const char* RmcTalkers[] = {"GP", "GN", "GL", "GA", "GB", "BD", "GQ", "GI", "IN"};

// An RMC sentence's fields as received, blanks at both ends removed. Position,
// status and mode stay texts: the receiver's digits are the precision shown. Speed
// (knots) and course (degrees) are numbers as received; an empty field is none: the
// receiver does not know it (a course is commonly left out at anchor), which is
// not the same as 0. Mode is the mode field with the sentence's
// checksum behind it ("A*07"), also where the navigational status of NMEA 4.1
// stands between them; one blank when the sentence has no mode field.
// The fix the receiver merges from all the sentences it reads has the same shape, with
// the heading (degrees true; none when no heading is heard) and the time of the fix
// (UTC; not valid when not known) beside.
struct TRmcFix {
    QString Status, Latitude, NorthSouth, Longitude, EastWest;
    std::optional<double> Speed, Course;
    QString Mode;
    std::optional<double> Heading = std::nullopt;
    QDateTime Utc = QDateTime();
    bool Valid() const { return Status == QLatin1String("A"); }
    bool operator==(const TRmcFix&) const = default;
};

// The fix of a line (blanks at both ends already removed), when the line ends in an
// RMC sentence of one of the talkers above whose checksum matches and whose speed
// and course are plausible (or not given); nothing otherwise. Text in front of the
// sentence's "$" is allowed and ignored; a tag block that opens the line
// (core/tag_block.h) is dropped when its checksum matches, and spoils the line when
// it does not.
std::optional<TRmcFix> DecodeRmc(QStringView line);
