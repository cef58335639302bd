// The parts every sentence decoder shares: finding a sentence of a given type and
// talker behind its checksum, and reading its comma-separated fields.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QStringView>
#include <QVarLengthArray>

#include "core/nmea.h"

#include <optional>
#include <span>

// A sentence whose checksum matched: it begins at its "$", and Star is where its "*"
// stands in it.
struct TVerifiedSentence {
    QStringView Text;
    qsizetype Star = -1;
    // From the "$" to the "*", without either.
    QStringView Body() const { return Text.sliced(1, Star - 1); }
    // The two checksum digits as received.
    QStringView Digits() const { return Text.sliced(Star + 1); }
};

// The sentence that the checksum behind the line's first "*" covers, not yet checked: it
// begins at the last "$" before that "*" ("$" opens every sentence and occurs nowhere
// inside one). Nothing when exactly two characters do not follow the "*" or no "$"
// stands before it. Tag blocks must be removed before.
std::optional<TVerifiedSentence> SentenceAtEnd(QStringView line);
// Whether it opens with the address of the three-letter type ("RMC") from one of the
// talkers: a longer address such as "$GPRMCX" names another sentence.
bool HasAddress(const TVerifiedSentence& sentence, QStringView type, std::span<const char* const> talkers);
// Whether its checksum matches (hex digits in either case).
bool ChecksumMatches(const TVerifiedSentence& sentence);
// The sentence of the type from one of the talkers at the line's end, its checksum
// matching; nothing otherwise.
std::optional<TVerifiedSentence> VerifiedSentence(QStringView line, QStringView type,
                                                  std::span<const char* const> talkers);

// The fix of an RMC sentence whose address and checksum are checked, when its speed and
// course are plausible (or not given).
std::optional<TRmcFix> RmcOf(const TVerifiedSentence& sentence);

// The fields of a text, counted from 1 as an NMEA field list counts them (the address
// is field 1), blanks at both ends removed. As the helper unit's split leaves it, the
// place just behind the last field holds one blank, so a missing last field reads " ".
class TNmeaFields {
public:
    explicit TNmeaFields(QStringView text);
    int Count() const { return static_cast<int>(Parts.size()); }
    QString operator[](int number) const { return View(number).toString(); }
    QStringView View(int number) const;

private:
    QVarLengthArray<QStringView, 24> Parts; // an RMC sentence has 13 or 14
};

// The 8-bit checksum lets some damaged lines through; a value that no vessel shows
// marks such a line. Speeds are in knots, as received.
inline constexpr double HighestPlausibleKnots = 1000.0;
inline constexpr double FullCircleDegrees = 360.0;

// An empty field is a value not given, which is plausible.
bool NumberWithin(QStringView text, double low, double high);
// The value of a plausible field; none for an empty one.
std::optional<double> NumberGiven(QStringView text);

// A time of day hhmmss or hhmmss.ss, UTC; not valid when the field is empty or no time.
QTime NmeaTime(QStringView field);
// A date ddmmyy as RMC gives it: years from 80 on are of the last century.
QDate NmeaDate(QStringView ddmmyy);
