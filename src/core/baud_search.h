// The serial rates a receiver may send at, and the automatic search for the one it
// uses: at a wrong rate the port yields garbage, at the right one whole sentences whose
// checksums match. Times are milliseconds of a steady clock, given by the caller.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

// The rates in the order of the panel's choice and of the search.
inline constexpr std::array<int, 6> BaudRates{4800, 9600, 19200, 38400, 57600, 115200};
// The choice of the automatic search, where a rate is stored otherwise.
inline constexpr int AutomaticBaud = 0;
inline constexpr int DefaultBaud = 4800;

bool IsBaudRate(int rate);
// The rate after the given one, the last followed by the first; a rate not in the
// table is followed by the first.
int NextBaudRate(int rate);

// Watches received bytes for one whole NMEA sentence ("$" or "!", an address of
// capitals and digits, printable text, "*" and two hex digits) whose checksum matches.
// Bytes of a wrong rate are mostly not printable, so garbage passes for a sentence
// only by a rare chance. A sentence may arrive over several reads.
class TSentenceSpotter {
public:
    // True when the bytes complete such a sentence.
    bool Feed(QByteArrayView bytes);
    void Clear() { Open.clear(); }

private:
    QByteArray Open; // the last sentence begun and not yet ended
};

class TBaudSearch {
public:
    enum class TState { Idle, Searching, Found };

    // How long one rate is listened to before the next is set.
    qint64 IntervalMs = 3000;
    // Bytes read this soon after a rate was set may have been received at the rate
    // before: they decide nothing.
    qint64 SettleMs = 250;

    // Listens at the rate the port has just been set to (any rate the port took).
    void Start(int rate, qint64 nowMs);
    void Stop() { Current = TState::Idle; }

    // Received bytes; true when they show that the rate is the one (the search ends).
    bool Heard(QByteArrayView bytes, qint64 nowMs);
    // The rate to set when the time at the current one is over, nothing before that
    // or when not searching. The search goes on at the returned rate from now.
    std::optional<int> Due(qint64 nowMs);
    // Time left at the current rate (0 when due).
    qint64 MsUntilDue(qint64 nowMs) const;

    TState State() const { return Current; }
    bool Searching() const { return Current == TState::Searching; }
    bool Found() const { return Current == TState::Found; }
    int Rate() const { return RateNow; }

private:
    TState Current = TState::Idle;
    int RateNow = DefaultBaud;
    qint64 SetAtMs = 0;
    TSentenceSpotter Spotter;
};
