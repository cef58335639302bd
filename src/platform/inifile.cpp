#include "platform/inifile.h"

#include "platform/error_report.h"
#include "platform/line_breaks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <unistd.h>

namespace {

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The section name of a "[name]" line (blanks and tabs around it ignored), or nothing.
std::optional<QStringView> SectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (t.size() >= 2 && t.front() == QLatin1Char('[')) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) return t.sliced(1, close - 1).trimmed();
    }
    return std::nullopt;
}

struct KeyValue {
    QStringView Key, Value;
};

// Splits "KEY=value": nothing when the line holds no "=".
std::optional<KeyValue> KeyValueOf(QStringView line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return KeyValue{line.first(eq).trimmed(), line.sliced(eq + 1).trimmed()};
}

// Whether the line is "KEY=value" of the key.
bool IsKeyLine(QStringView line, QStringView key)
{
    const std::optional<KeyValue> kv = KeyValueOf(line);
    return kv && SameName(kv->Key, key);
}

QString DetectEol(const QByteArray& bytes)
{
    const int lf = bytes.indexOf('\n');
    if (lf > 0 && bytes[lf - 1] == '\r') return QStringLiteral("\r\n");
    if (lf >= 0) return QStringLiteral("\n");
    if (bytes.contains('\r')) return QStringLiteral("\r\n");
    return QStringLiteral("\r\n");
}

QStringList SplitLines(const QString& text)
{
    QStringList lines;
    const QStringView t(text);
    TLineBreaks breaks(t);
    qsizetype start = 0;
    for (qsizetype i = breaks.NextFrom(0); i < t.size(); i = breaks.NextFrom(start)) {
        lines << t.sliced(start, i - start).toString();
        if (t[i] == QLatin1Char('\r') && i + 1 < t.size() && t[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    if (start < t.size()) lines << t.sliced(start).toString();
    return lines;
}

// The file's data is on the disk. Only errors that lose data count: a file system
// that cannot sync (EINVAL) has written what it could.
bool Synced(int fd)
{
    if (::fsync(fd) == 0) return true;
    return errno != EIO && errno != ENOSPC && errno != EDQUOT;
}

} // namespace

bool IsUtf8Text(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(bytes); // the decoder finds errors only while it converts
    return !utf8.hasError();
}

QString DecodeFileText(const QByteArray& bytes)
{
    QString text = IsUtf8Text(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QByteArray EncodeFileText(const QString& text, bool latin1File)
{
    bool ascii = true;
    bool fitsLatin1 = true;
    for (QChar c : text) {
        if (c.unicode() > 0x7F) ascii = false;
        if (c.unicode() > 0xFF) fitsLatin1 = false;
    }
    if (ascii) return text.toLatin1();
    // Latin-1 bytes that happen to form valid UTF-8 would be read back as UTF-8,
    // changing how every other non-ASCII line reads: such a file becomes UTF-8.
    if (latin1File && fitsLatin1) {
        const QByteArray bytes = text.toLatin1();
        if (DecodeFileText(bytes) == text) return bytes;
    }
    return text.toUtf8();
}

namespace {

// A file that tells no size (an empty one, a file of /proc) is read in pieces: one
// read of the whole limit would take the limit's memory.
QByteArray ReadInPieces(QFile& file)
{
    constexpr qint64 Piece = 64 * 1024;
    QByteArray bytes;
    while (bytes.size() < TIniFile::MaxFileSize) {
        const QByteArray piece = file.read(qMin<qint64>(Piece, TIniFile::MaxFileSize - bytes.size()));
        if (piece.isEmpty()) break;
        bytes += piece;
    }
    return bytes;
}

} // namespace

QByteArray ReadBoundedBytes(QFile& file)
{
    // Asked for no more than the file holds: a read of the whole limit would take the
    // limit's memory for every small file.
    const qint64 size = file.size();
    QByteArray bytes = size > 0 ? file.read(qMin<qint64>(size, TIniFile::MaxFileSize)) : ReadInPieces(file);
    if (file.atEnd()) return bytes;
    // A line cut by the limit is not read: its value would be only part of it.
    const qsizetype lastBreak = std::max(bytes.lastIndexOf('\n'), bytes.lastIndexOf('\r'));
    bytes.truncate(lastBreak + 1);
    return bytes;
}

bool FileTooLarge(const QString& fileName) { return QFileInfo(fileName).size() > TIniFile::MaxFileSize; }

QStringList ReadTextLines(const QString& fileName, bool* ok)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    return SplitLines(DecodeFileText(ReadBoundedBytes(f)));
}

bool ReplaceFileWhole(const QString& fileName, const QByteArray& bytes)
{
    QSaveFile out(fileName);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // The bytes are flushed here, where a short write shows: commit() flushes them too,
    // but replaces the file even when that flush failed (a full disk, a file-size limit),
    // leaving it cut short. A full disk may show only when the data is synced.
    if (out.write(bytes) != bytes.size() || !out.flush() || !Synced(out.handle())) return false; // the temporary goes with `out`
    return out.commit();
}

TIniFile::TIniFile(const QString& fileName) : FileName(fileName) {}

namespace {

// The value of the first KEY= line in a section of the name, or the default.
QString ValueIn(const QStringList& lines, const QString& section, const QString& key, const QString& defaultValue)
{
    bool inSection = false;
    for (const QString& line : lines) {
        if (const std::optional<QStringView> s = SectionOf(line)) {
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        const std::optional<KeyValue> kv = KeyValueOf(line);
        if (kv && SameName(kv->Key, key)) return kv->Value.left(TIniFile::MaxValueLength).toString();
    }
    return defaultValue;
}

} // namespace

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool ok = false;
    const QStringList lines = ReadTextLines(FileName, &ok);
    return ok ? ValueIn(lines, section, key, defaultValue) : defaultValue;
}

TIniLines::TIniLines(const QString& fileName) : Lines(ReadTextLines(fileName)) {}

QString TIniLines::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return ValueIn(Lines, section, key, defaultValue);
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    const QByteArray original = ReadOriginal();
    const QString eol = DetectEol(original);
    QStringList lines = SplitLines(DecodeFileText(original));
    PutKey(lines, section, key, key + QLatin1Char('=') + value.left(MaxValueLength));
    // The file's encoding was decided from all of it: the lines not written keep it.
    SaveBytes(EncodeFileText(lines.join(eol) + eol, !IsUtf8Text(original)));
}

QByteArray TIniFile::ReadOriginal() const
{
    QFile f(FileName);
    if (!f.exists()) return QByteArray();
    // A file that exists but cannot be read, or not read whole, is never replaced by one
    // holding only part of it.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxFileSize) throw EPlatformError(QStringLiteral("Unable to write to %1").arg(FileName));
    return f.readAll();
}

void TIniFile::PutKey(QStringList& lines, const QString& section, const QString& key, const QString& keyLine)
{
    int sectionStart = -1;  // index of the section's header line
    int lastInSection = -1; // last non-blank line of the section
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (const std::optional<QStringView> s = SectionOf(lines[i])) {
            if (inSection) break; // the section ended without the key
            inSection = SameName(*s, section);
            if (inSection) sectionStart = lastInSection = i;
            continue;
        }
        if (!inSection) continue;
        if (!lines[i].trimmed().isEmpty()) lastInSection = i;
        if (IsKeyLine(lines[i], key)) {
            lines[i] = keyLine;
            return;
        }
    }
    if (sectionStart >= 0) {
        lines.insert(lastInSection + 1, keyLine);
        return;
    }
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
    lines << QLatin1Char('[') + section + QLatin1Char(']') << keyLine;
}

void TIniFile::SaveBytes(const QByteArray& bytes) const
{
    if (!ReplaceFileWhole(FileName, bytes)) throw EPlatformError(QStringLiteral("Unable to write to %1").arg(FileName));
}

namespace {

// QSaveFile names its temporary after the file, a full stop and six random letters
// ("Kurslyn.ini.wPxOFr"). Its letters almost always mix upper and lower case, while
// a name a user gives by hand ("Kurslyn.ini.backup") rarely does: those stay.
bool IsSaveTemporaryOf(const QString& name, const QString& fileName)
{
    if (name.size() != fileName.size() + 7 || !name.startsWith(fileName + QLatin1Char('.'))) return false;
    bool upper = false;
    bool lower = false;
    for (QChar c : QStringView(name).right(6)) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) upper = true;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) lower = true;
        else return false;
    }
    return upper && lower;
}

} // namespace

void RemoveStaleSaveTemporaries(const QString& fileName)
{
    const QFileInfo target(fileName);
    const QDir folder = target.absoluteDir();
    const QStringList names = folder.entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names)
        if (IsSaveTemporaryOf(name, target.fileName())) QFile::remove(folder.filePath(name));
}
