// A profile file as the settings and language files use it: sections in square
// brackets, KEY=value lines, names matched without regard to case, values trimmed.
// A write changes the key in place, or appends it to its section (or the section
// to the file), and leaves every other line as it was. The file is replaced
// atomically, so it is never left half-written.
#pragma once

#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Raises EPlatformError "Unable to write to <file>" when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value);

    static constexpr int MaxValueLength = 2047;

private:
    QString FileName;
};

// Reads a whole text file as lines (CR LF, LF or CR ends a line; a last line break
// adds no empty line). Latin-1 is used where the bytes are not valid UTF-8.
QStringList ReadTextLines(const QString& fileName, bool* ok = nullptr);
QString DecodeFileText(const QByteArray& bytes);
