// A profile file as the settings and language files use it: sections in square
// brackets, KEY=value lines, names matched without regard to case, values trimmed.
// A write changes the key in place, or appends it to its section (or the section
// to the file), and leaves every other line as it was. The file is replaced
// atomically, so it is never left half-written.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class TIniFile {
public:
    explicit TIniFile(const QString& fileName);

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Raises EPlatformError "Unable to write to <file>" when the file cannot be written,
    // or when it exists but cannot be read or is too large to be read whole (its
    // content would be lost).
    void WriteString(const QString& section, const QString& key, const QString& value);

    static constexpr int MaxValueLength = 2047;
    // What is read of a file: a settings or language file is a few kilobytes, and one
    // that has grown past this (by accident or on purpose) is read only this far, so
    // that reading stays quick and small. Such a file is never written.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;

private:
    QByteArray ReadOriginal() const;
    static void PutKey(QStringList& lines, const QString& section, const QString& key, const QString& keyLine);
    void SaveBytes(const QByteArray& bytes) const;

    QString FileName;
};

// A profile file read once for many reads in a row (all the settings at start-up):
// each read gives what TIniFile::ReadString would, without reading the file again.
class TIniLines {
public:
    explicit TIniLines(const QString& fileName);
    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QStringList Lines;
};

// True when the file holds more than TIniFile::MaxFileSize bytes.
bool FileTooLarge(const QString& fileName);
// Replaces the file with the bytes, atomically: true only when every byte reached the
// disk and the new file took the old one's place; otherwise the old file stays as it
// was, byte for byte, and nothing is left beside it.
bool ReplaceFileWhole(const QString& fileName, const QByteArray& bytes);

// Reads a text file as lines (CR LF, LF or CR ends a line; a last line break adds no
// empty line). Latin-1 is used where the bytes are not valid UTF-8. Of a file larger
// than TIniFile::MaxFileSize the whole lines within that size are read.
QStringList ReadTextLines(const QString& fileName, bool* ok = nullptr);
// The bytes ReadTextLines reads: the file's first TIniFile::MaxFileSize bytes, cut
// after their last line break when the file goes on beyond them.
QByteArray ReadBoundedBytes(QFile& file);
QString DecodeFileText(const QByteArray& bytes);
bool IsUtf8Text(const QByteArray& bytes);
// The bytes of a whole file that read back as text. ASCII stays ASCII; a file that was
// read as Latin-1 stays Latin-1 while every character fits and the bytes do not happen
// to read as UTF-8; anything else is written as UTF-8.
QByteArray EncodeFileText(const QString& text, bool latin1File);

// Removes what an atomic write of fileName cut short (the program killed mid-write)
// left beside it: files named after it with QSaveFile's random suffix. Nothing else.
void RemoveStaleSaveTemporaries(const QString& fileName);
