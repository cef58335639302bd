#include "core/sentence_log.h"

#include "core/basis.h"

#include <QIODevice>

TSentenceLog::TSentenceLog() : TSentenceLog(Bounds{}) {}

TSentenceLog::TSentenceLog(Bounds bounds) : Limit{qMax(bounds.Lines, 1), qMax(bounds.RawCharacters, 1)}
{
    OwnClock.start();
}

qint64 TSentenceLog::Now() const { return Clock ? Clock() : OwnClock.elapsed(); }

QList<TRmcFix> TSentenceLog::Feed(QStringView received)
{
    // The text can complete the raw log's open line, so the search starts there;
    // the lines above it were complete before and were searched then.
    const int first = static_cast<int>(Raw.PartCount()) - 1;
    Raw.Add(received);
    QList<TRmcFix> fixes = TakeSentences(first);
    Bound();
    return fixes;
}

QList<TRmcFix> TSentenceLog::Feed(QByteArrayView bytes) { return Feed(QString::fromLatin1(bytes)); }

QList<TRmcFix> TSentenceLog::FeedFrom(QIODevice& device) { return Feed(device.readAll()); }

void TSentenceLog::Clear()
{
    Raw.Clear();
    Filtered.Clear();
}

// The accepted line is the whole trimmed line, with anything in front of the sentence's "$".
QList<TRmcFix> TSentenceLog::TakeSentences(int firstLine)
{
    QList<TRmcFix> fixes;
    RepeatHeard = false;
    for (int i = firstLine; i < Raw.LineCount(); ++i) {
        const QStringView line = WithoutSpaces(Raw.LineView(i));
        const std::optional<TSentenceValues> values = DecodeSentence(line);
        if (!values) continue;
        const qint64 now = Now();
        const bool moved = Merger.Take(*values, now);
        if (line == Filtered.LineView(Filtered.LineCount() - 1)) {
            RepeatHeard = RepeatHeard || (moved && Merger.Fix(now).Valid());
            continue;
        }
        Filtered.AppendLine(line);
        if (moved) fixes << Merger.Fix(now);
    }
    return fixes;
}

void TSentenceLog::Bound()
{
    if (Raw.LineCount() >= Limit.Lines || Filtered.LineCount() >= Limit.Lines || Raw.Length() > Limit.RawCharacters)
        Clear();
}
