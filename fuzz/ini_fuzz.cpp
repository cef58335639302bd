// The profile-file reader and writer on any file: one key is written and read
// back as at start-up (the file read once for all keys). It gives the value
// written, as the file's form can hold it (trimmed, cut at the longest value), and
// every other key reads as before.
//
// Input, cut at its first three zero bytes: file \0 section \0 key \0 value
// (without all three, the file is only read).
//
// The core alone: no application object, the file in a temporary folder (in memory
// where scripts/fuzz.sh can put it there), as the reader and writer work on files.
#include "oracle.h"

#include "core/basis.h"
#include "platform/error_report.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// Keys of the settings file, looked at around the write.
const std::pair<const char*, const char*> Watched[] = {
    {"COMPORT", "NUMBER"},       {"BELLS", "SHIPBELL"},             {"INSTRUMENT", "COLORINDEX"},
    {"INSTRUMENT", "SPEEDUNIT"}, {"INSTRUMENT", "DIRECTIONSLOCAL"}, {"SPEEDLIMITS", "SPEEDLIMIT1"},
    {"CUSTOMCOLORS", "BG"},
};
const QString Absent = QStringLiteral("\x01absent");

QTemporaryDir* Folder = nullptr; // lives as long as the process

QString WrittenFile(const QByteArray& bytes)
{
    const QString name = Folder->filePath(QStringLiteral("probe.ini"));
    QFile f(name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        OracleFailed(QStringLiteral("cannot write the probe file"));
    return name;
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool HasLineBreak(const QString& t) { return t.contains(QLatin1Char('\r')) || t.contains(QLatin1Char('\n')); }

// A section and a key that the file's form can hold: no line break, nothing that
// is trimmed away, no "]" in the section and no "=" in the key, and a key that
// does not read as a section header.
bool Representable(const QString& section, const QString& key)
{
    if (section.isEmpty() || section != section.trimmed() || section.contains(QLatin1Char(']')) || HasLineBreak(section))
        return false;
    return !key.isEmpty() && key == key.trimmed() && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char('['))
           && !HasLineBreak(key);
}

// Read as at start-up: the file once for all the keys.
std::vector<QString> ReadWatched(const TIniLines& lines)
{
    std::vector<QString> values;
    for (const auto& [s, k] : Watched) values.push_back(lines.ReadString(QString::fromLatin1(s), QString::fromLatin1(k), Absent));
    return values;
}

void WriteAndReadBack(const QString& file, const QString& section, const QString& key, const QString& value)
{
    const QString kept = value.left(TIniFile::MaxValueLength);
    if (!Representable(section, key) || HasLineBreak(kept)) return;
    const std::vector<QString> before = ReadWatched(TIniLines(file));
    try {
        IniWriteString(file, section, key, value);
    } catch (const EPlatformError& e) {
        OracleFailed(QStringLiteral("writing a key failed: ") + e.Message);
    }
    const TIniLines lines(file);
    const QString read = lines.ReadString(section, key, Absent);
    Require(read == kept.trimmed(), QStringLiteral("[%1] %2 reads back as \"%3\", not \"%4\"").arg(section, key, read, kept.trimmed()));

    const std::vector<QString> after = ReadWatched(lines);
    for (std::size_t i = 0; i < before.size(); ++i) {
        const QString s = QString::fromLatin1(Watched[i].first), k = QString::fromLatin1(Watched[i].second);
        if (SameName(s, section) && SameName(k, key)) continue;
        Require(after[i] == before[i], QStringLiteral("writing [%1] %2 changed [%3] %4 from \"%5\" to \"%6\"")
                                           .arg(section, key, s, k, before[i], after[i]));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Folder = new QTemporaryDir; // in TMPDIR
    if (!Folder->isValid()) OracleFailed(QStringLiteral("no temporary folder"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<QByteArray> parts = SplitInput(data, size, 4);
    const QString file = WrittenFile(parts[0]);
    if (parts.size() < 4) {
        ReadWatched(TIniLines(file));
        return 0;
    }
    WriteAndReadBack(file, QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]), QString::fromUtf8(parts[3]));
    return 0;
}
