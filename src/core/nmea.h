// NMEA 0183 as the program reads it: the checksum that every sentence carries,
// and the decoding of a $GPRMC line into the fields the program shows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// The two upper-case hex digits of the XOR of the body's characters: the body is
// what stands between the "$" and the "*" of a sentence.
QByteArray NmeaChecksum(QByteArrayView body);
// "$" + body + "*" + checksum + CR LF, as a receiver sends it.
QByteArray NmeaSentence(QByteArrayView body);

// A $GPRMC sentence's fields as received, blanks at both ends removed. An empty
// speed or course field reads as "0".
struct TRmcFix {
    QString Status, Latitude, NorthSouth, Longitude, EastWest, Speed, Course, Mode;
    bool Valid() const { return Status == QLatin1String("A"); }
};

// The fix of a line (blanks at both ends already removed), when the line ends in a
// $GPRMC sentence whose checksum matches and whose speed and course are plausible;
// nothing otherwise. Text in front of the sentence's "$" is allowed and ignored.
std::optional<TRmcFix> DecodeRmc(QStringView line);
