#include "core/baud_search.h"

#include "core/nmea.h"

#include <algorithm>

namespace {

// The longest sentence NMEA 0183 allows, "$" to the checksum's last digit.
constexpr qsizetype LongestSentence = 80;

bool Printable(char c) { return c >= 0x20 && c <= 0x7E; }
bool Capital(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The talker and sentence type in front of the first comma: "GPRMC", "PGRME", "AIVDM".
bool PlausibleAddress(QByteArrayView body)
{
    const qsizetype comma = body.indexOf(',');
    if (comma < 3 || comma > 6) return false;
    return std::all_of(body.begin(), body.begin() + comma, Capital);
}

// "$" or "!" + body + "*" + two hex digits, nothing else.
bool WholeSentence(QByteArrayView sentence)
{
    const qsizetype star = sentence.size() - 3;
    const QByteArrayView body = sentence.sliced(1, star - 1);
    return PlausibleAddress(body) && NmeaChecksumMatches(body, sentence.sliced(star + 1));
}

} // namespace

bool IsBaudRate(int rate) { return std::find(BaudRates.begin(), BaudRates.end(), rate) != BaudRates.end(); }

int NextBaudRate(int rate)
{
    const auto at = std::find(BaudRates.begin(), BaudRates.end(), rate);
    if (at == BaudRates.end() || at + 1 == BaudRates.end()) return BaudRates.front();
    return *(at + 1);
}

bool TSentenceSpotter::Feed(QByteArrayView bytes)
{
    bool spotted = false;
    for (const char c : bytes) {
        if (c == '$' || c == '!') {
            Open = QByteArray(1, c);
            continue;
        }
        if (Open.isEmpty()) continue;
        // A line break, a byte no sentence holds or a sentence too long: what is open is no sentence.
        if (!Printable(c) || Open.size() >= LongestSentence) {
            Open.clear();
            continue;
        }
        Open += c;
        const qsizetype star = Open.indexOf('*');
        if (star < 0 || Open.size() < star + 3) continue;
        spotted = spotted || WholeSentence(Open);
        Open.clear();
    }
    return spotted;
}

void TBaudSearch::Start(int rate, qint64 nowMs)
{
    Current = TState::Searching;
    RateNow = rate;
    SetAtMs = nowMs;
    Spotter.Clear();
}

bool TBaudSearch::Heard(QByteArrayView bytes, qint64 nowMs)
{
    if (!Searching()) return false;
    if (nowMs - SetAtMs < SettleMs) {
        Spotter.Clear();
        return false;
    }
    if (!Spotter.Feed(bytes)) return false;
    Current = TState::Found;
    return true;
}

std::optional<int> TBaudSearch::Due(qint64 nowMs)
{
    if (!Searching() || MsUntilDue(nowMs) > 0) return std::nullopt;
    Start(NextBaudRate(RateNow), nowMs);
    return RateNow;
}

qint64 TBaudSearch::MsUntilDue(qint64 nowMs) const { return std::max<qint64>(0, SetAtMs + IntervalMs - nowMs); }
