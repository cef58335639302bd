#include "core/fix_merge.h"


#include <algorithm>
#include <iterator>

namespace {

// The sentences that carry a value, the best first.
const SentenceType MotionRank[] = {SentenceType::RMC, SentenceType::VTG};
const SentenceType PositionRank[] = {SentenceType::RMC, SentenceType::GNS, SentenceType::GGA, SentenceType::GLL};
const SentenceType HeadingRank[] = {SentenceType::HDT, SentenceType::HDG};
// The sentences that tell the date with the time.
const SentenceType DatedSentences[] = {SentenceType::RMC, SentenceType::ZDA};

template <std::size_t N> int RankIn(const SentenceType (&rank)[N], SentenceType type)
{
    const auto found = std::find(std::begin(rank), std::end(rank), type);
    return found == std::end(rank) ? -1 : static_cast<int>(found - std::begin(rank));
}

} // namespace

bool TFixMerger::Fresh(const std::optional<Kept>& kept, qint64 now) const
{
    return kept && now - kept->At <= LifetimeMs;
}

bool TFixMerger::Take(const TSentenceValues& values, qint64 now)
{
    bool moved = false;
    // The same or a better sentence always replaces a value; a lesser one only a value gone stale.
    auto take = [&](const auto& rank, std::optional<Kept>& slot) {
        const int r = RankIn(rank, values.Type);
        if (r < 0) return;
        if (slot && Fresh(slot, now) && RankIn(rank, slot->Values.Type) < r) return;
        slot = Kept{values, now};
        moved = true;
    };
    take(MotionRank, Motion);
    take(PositionRank, Position);
    take(HeadingRank, Heading);
    if (RankIn(DatedSentences, values.Type) >= 0) Time = Kept{values, now};
    return moved;
}

bool TFixMerger::Usable(const std::optional<Kept>& kept, qint64 now, bool fixValid) const
{
    return Fresh(kept, now) && (kept->Values.Valid || !fixValid);
}

TRmcFix TFixMerger::Fix(qint64 now) const
{
    const bool valid = (Fresh(Motion, now) && Motion->Values.Valid) || (Fresh(Position, now) && Position->Values.Valid);
    TRmcFix fix;
    fix.Status = valid ? QStringLiteral("A") : QStringLiteral("V");
    fix.Mode = QStringLiteral(" ");
    if (Usable(Position, now, valid)) {
        const TSentenceValues& p = Position->Values;
        fix.Latitude = p.Latitude, fix.NorthSouth = p.NorthSouth, fix.Longitude = p.Longitude, fix.EastWest = p.EastWest;
        fix.Mode = p.Mode;
    }
    if (Usable(Motion, now, valid)) {
        fix.Speed = Motion->Values.Speed, fix.Course = Motion->Values.Course;
        fix.Mode = Motion->Values.Mode;
    }
    if (Fresh(Heading, now) && Heading->Values.Valid) fix.Heading = Heading->Values.Heading;
    if (Fresh(Time, now) && Time->Values.Date.isValid() && Time->Values.Time.isValid())
        fix.Utc = QDateTime(Time->Values.Date, Time->Values.Time, Qt::UTC);
    return fix;
}

void TFixMerger::Clear()
{
    Motion.reset(), Position.reset(), Heading.reset(), Time.reset();
}
