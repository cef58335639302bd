// The helper unit: text, number, file and settings-file helpers shared by the
// whole program.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <random>

void TrimSpaces(QString& text);
// Letters a to z upper-cased, every other character as it is: how keywords, port
// names and section headers are compared without regard to case.
QString UpperAZ(QString text);
// The text without the blanks at its ends, as a view into it.
QStringView WithoutSpaces(QStringView text);
void RemoveChar(QString& text, QChar ch);

// A hex digit's value, either case; -1 for any other character.
int HexValue(QChar c);

bool IsIntText(const QString& text);
int TextToInt(const QString& text);
// True when TextToReal reads the text as a number rather than falling back to 0.
bool IsRealText(QStringView text);
double TextToReal(QStringView text);
QString IntToText(int value);
QString IntToZeroPadded(int value, int width);
QString RealToText(int decimals, double value);

// The fields of a text between its separators, each without the blanks at its ends.
// A blank text holds none, and a closing separator adds no empty field; at most
// FieldCapacity fields are taken.
inline constexpr int FieldCapacity = 512;
QStringList SplitFields(QString text, const QString& separators);

// Random whole numbers for the random values and colours. Its owner seeds it once:
// from the clock when none is given, with a fixed seed for a repeatable sequence.
class RandomSource {
public:
    RandomSource();
    explicit RandomSource(unsigned seed) : Generator(seed) {}
    // Evenly from low to high, both included; low when high is below it.
    int Between(int low, int high);

private:
    std::mt19937 Generator;
};

bool FileReadable(const QString& fileName);
// The folder of the running program's executable, ending in '/'. The program asks once,
// when it starts, and hands the places of its files on from there.
QString AppFolder();

void IniWriteString(const QString& file, const QString& section, const QString& key, const QString& value);
QString IniReadString(const QString& file, const QString& section, const QString& key, const QString& defaultValue);

// Conversion of a real to an integer: nearest, halves to the even neighbour.
int RoundHalfEven(long double value);
