#include "core/line_log.h"

int TLineLog::LineCount() const { return static_cast<int>(Split.size()) - (Split.last().isEmpty() ? 1 : 0); }

QString TLineLog::Line(int index) const
{
    if (index < 0 || index >= Split.size()) return QString();
    return Split[index];
}

QStringList TLineLog::Lines() const
{
    QStringList l = Split;
    if (l.last().isEmpty()) l.removeLast();
    return l;
}

QString TLineLog::Text() const { return Split.join(QStringLiteral("\r\n")); }

void TLineLog::Add(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    if (PendingCR && n > 0 && text[0] == QLatin1Char('\n')) i = 1;
    PendingCR = false;
    while (i < n) {
        // The run of ordinary characters up to the next line break goes in one piece.
        qsizetype j = i;
        while (j < n && text[j] != QLatin1Char('\r') && text[j] != QLatin1Char('\n')) ++j;
        if (j > i) Split.last().append(text.sliced(i, j - i));
        if (j == n) break;
        Split << QString();
        if (text[j] == QLatin1Char('\r')) {
            if (j + 1 < n) {
                if (text[j + 1] == QLatin1Char('\n')) ++j;
            } else {
                PendingCR = true;
            }
        }
        i = j + 1;
    }
    Characters += static_cast<int>(n);
}

void TLineLog::AppendLine(const QString& line)
{
    if (!Split.last().isEmpty()) Add(u"\n");
    PendingCR = false;
    Add(QString(line + QLatin1Char('\n')));
}

void TLineLog::SetText(const QString& text)
{
    Split = QStringList{QString()};
    PendingCR = false;
    Characters = 0;
    ++Gen;
    Add(text);
}

void TLineLog::Clear() { SetText(QString()); }
