/*
 * Keeps a growing text as one run of characters plus the offsets where its parts start. Add is the
 * single place that splits text and writes characters; AppendLine, SetText and Clear all go
 * through it. Line breaks are not stored, so readers cut a part out between two neighbouring
 * offsets.
 */
#include "core/line_log.h"

#include "platform/line_breaks.h"

// The open part counts as a line once it holds a character.
int TLineLog::LineCount() const { return static_cast<int>(Starts.size()) - (Starts.last() == Buffer.size() ? 1 : 0); }

QStringView TLineLog::Part(qsizetype index) const
{
    const qsizetype end = index + 1 < Starts.size() ? Starts[index + 1] : Buffer.size();
    return QStringView(Buffer).sliced(Starts[index], end - Starts[index]);
}

QStringView TLineLog::LineView(int index) const
{
    if (index < 0 || index >= Starts.size()) return {};
    return Part(index);
}

QString TLineLog::Line(int index) const { return LineView(index).toString(); }

QStringList TLineLog::Lines() const
{
    QStringList l;
    for (int i = 0; i < LineCount(); ++i) l << Line(i);
    return l;
}

QString TLineLog::Joined(QStringView separator) const
{
    QString t;
    t.reserve(Buffer.size() + (Starts.size() - 1) * separator.size());
    for (qsizetype i = 0; i < Starts.size(); ++i) {
        if (i > 0) t += separator;
        t += Part(i);
    }
    return t;
}

QString TLineLog::Text() const { return Joined(u"\r\n"); }

void TLineLog::Add(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // A CR LF cut between two pieces, "ab\r" and then "\ncd", is one break: the CR has already
    // opened the new part, so this LF must not open another.
    if (PendingCR && n > 0 && text[0] == QLatin1Char('\n')) i = 1;
    PendingCR = false;
    TLineBreaks breaks(text);
    while (i < n) {
        // The run of ordinary characters up to the next line break goes in one piece.
        const qsizetype j = breaks.NextFrom(i);
        Buffer.append(text.sliced(i, j - i));
        if (j == n) break;
        Starts << Buffer.size();
        i = j + 1;
        if (text[j] == QLatin1Char('\r')) {
            if (i == n) PendingCR = true;
            else if (text[i] == QLatin1Char('\n')) ++i;
        }
    }
    Characters += static_cast<int>(n);
}

void TLineLog::AppendLine(QStringView line)
{
    if (Starts.last() != Buffer.size()) Add(u"\n");
    // An LF that opens the new line is a break of its own, not the rest of an earlier CR.
    PendingCR = false;
    Add(line);
    Add(u"\n");
}

void TLineLog::SetText(const QString& text)
{
    Buffer.clear();
    // Starts is never empty, since last() is called on it unchecked.
    Starts = {0};
    PendingCR = false;
    Characters = 0;
    ++Gen;
    Add(text);
}

void TLineLog::Clear() { SetText(QString()); }
