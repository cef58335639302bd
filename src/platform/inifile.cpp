#include "platform/inifile.h"

#include "platform/error_report.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The section name of a "[name]" line (blanks and tabs around it ignored), or a null string.
QString SectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.front() == QLatin1Char('[')) {
        const int close = t.indexOf(QLatin1Char(']'));
        if (close > 0) return t.mid(1, close - 1).trimmed();
    }
    return QString();
}

// Splits "KEY=value": false when the line holds no "=".
bool KeyValueOf(const QString& line, QString& key, QString& value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) return false;
    key = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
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
    QString current;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty()) lines << current;
    return lines;
}

} // namespace

QString DecodeFileText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QStringList ReadTextLines(const QString& fileName, bool* ok)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return {};
    }
    if (ok) *ok = true;
    return SplitLines(DecodeFileText(f.readAll()));
}

TIniFile::TIniFile(const QString& fileName) : FileName(fileName) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool ok = false;
    const QStringList lines = ReadTextLines(FileName, &ok);
    if (!ok) return defaultValue;
    bool inSection = false;
    for (const QString& line : lines) {
        const QString s = SectionOf(line);
        if (!s.isNull()) {
            inSection = SameName(s, section);
            continue;
        }
        if (!inSection) continue;
        QString k, v;
        if (KeyValueOf(line, k, v) && SameName(k, key)) return v.left(MaxValueLength);
    }
    return defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QByteArray original;
    {
        QFile f(FileName);
        if (f.exists() && f.open(QIODevice::ReadOnly)) original = f.readAll();
    }
    const QString eol = DetectEol(original);
    QStringList lines = SplitLines(DecodeFileText(original));
    const QString newLine = key + QLatin1Char('=') + value.left(MaxValueLength);

    int sectionStart = -1;  // index of the section's header line
    int lastInSection = -1; // last non-blank line of the section
    bool done = false;
    bool inSection = false;
    for (int i = 0; i < lines.size() && !done; ++i) {
        const QString s = SectionOf(lines[i]);
        if (!s.isNull()) {
            if (inSection) break; // the section ended without the key
            inSection = SameName(s, section);
            if (inSection) {
                sectionStart = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection) continue;
        if (!lines[i].trimmed().isEmpty()) lastInSection = i;
        QString k, v;
        if (KeyValueOf(lines[i], k, v) && SameName(k, key)) {
            lines[i] = newLine;
            done = true;
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            lines.insert(lastInSection + 1, newLine);
        } else {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) lines << QString();
            lines << QLatin1Char('[') + section + QLatin1Char(']') << newLine;
        }
    }
    // Unchanged characters keep their bytes: write as UTF-8 only what needs it.
    const QString text = lines.join(eol) + eol;
    QByteArray bytes;
    bool latin1 = true;
    for (QChar c : text)
        if (c.unicode() > 0x7F) { latin1 = false; break; }
    bytes = latin1 ? text.toLatin1() : text.toUtf8();
    if (!latin1) {
        // A file that was Latin-1 stays Latin-1 when it can.
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(original); // decoding happens on conversion
        bool allLatin1 = true;
        for (QChar c : text)
            if (c.unicode() > 0xFF) { allLatin1 = false; break; }
        if (utf8.hasError() && allLatin1) bytes = text.toLatin1();
    }

    QSaveFile out(FileName);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EPlatformError(QStringLiteral("Unable to write to %1").arg(FileName));
}
