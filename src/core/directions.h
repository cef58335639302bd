// The eight direction names of the instrument and the rules on a course text: the
// sector a course lies in, its reciprocal, and the local names of the settings file
// in which "#" and a decimal code stand for any character.
#pragma once

#include <QString>

#include <array>

using DirectionNames = std::array<QString, 8>;

// N, NE, E, SE, S, SW, W, NW.
const DirectionNames& EnglishDirectionNames();
// The local names when the settings file gives none: the Danish set.
const QString& DefaultLocalDirections();

// The settings value of local names, commas between them, blanks removed.
QString CleanLocalDirections(QString value);
// The Danish set: the three names with the letter Ø, each between commas.
bool IsDanishDirections(const QString& value);
// The eight names of a settings value, codes decoded; missing names are empty.
DirectionNames LocalDirectionNames(const QString& value);

// "#" followed by up to three digits stands for the character of that code; a "#"
// without digits is dropped.
QString DecodeCharCodes(const QString& text);

// The sector (0 north to 7 north-west) of a course in whole degrees, or -1 for a
// course below 0 or above 360. Course 0 and 360 share the north sector.
int DirectionSector(int course);
// The name of the sector holding the course text read as a number (a text that is
// not a number reads as 0); empty for a course outside 0 to 360.
QString CourseToDirection(const QString& cogText, const DirectionNames& names);
// What stands in place of a figure that is not known: a course at rest or not
// received, a speed not received.
inline constexpr QLatin1String NotKnownFigure("---");
// The reciprocal course in whole degrees, without leading zeros or blanks.
QString OppositeCourse(const QString& cogText);
// One or two characters get blanks in front, so the course figures stand
// right-aligned in three places; other texts stay as they are.
QString WidenCourse(const QString& cogText);
