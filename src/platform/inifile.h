// A profile file as the settings and language files use it: sections in square
// brackets, KEY=value lines, names matched without regard to case, values trimmed.
// A write changes the key in place, or appends it to its section (or the section
// to the file), and leaves every other line as it was. The file is replaced
// atomically, so it is never left half-written.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Raises EPlatformError "Unable to write to <file>" when the file cannot be written,
    // or when it exists but cannot be read (its content would be lost).
    void WriteString(const QString& section, const QString& key, const QString& value);

    static constexpr int MaxValueLength = 2047;

private:
    QByteArray ReadOriginal() const;
    static void PutKey(QStringList& lines, const QString& section, const QString& key, const QString& keyLine);
    void SaveBytes(const QByteArray& bytes) const;

    QString FileName;
};

// Reads a whole text file as lines (CR LF, LF or CR ends a line; a last line break
// adds no empty line). Latin-1 is used where the bytes are not valid UTF-8.
QStringList ReadTextLines(const QString& fileName, bool* ok = nullptr);
QString DecodeFileText(const QByteArray& bytes);
bool IsUtf8Text(const QByteArray& bytes);
// The bytes of a whole file that read back as text. ASCII stays ASCII; a file that was
// read as Latin-1 stays Latin-1 while every character fits and the bytes do not happen
// to read as UTF-8; anything else is written as UTF-8.
QByteArray EncodeFileText(const QString& text, bool latin1File);

// Removes what an atomic write of fileName cut short (the program killed mid-write)
// left beside it: files named after it with QSaveFile's random suffix. Nothing else.
void RemoveStaleSaveTemporaries(const QString& fileName);
