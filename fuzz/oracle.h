// How every fuzz target reports a check that did not hold: it prints what and
// aborts, so libFuzzer keeps the input as a finding. Header-only, for the core
// targets that link no window.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void OracleFailed(const QString& what)
{
    std::fprintf(stderr, "\n== oracle broken: %s\n", qPrintable(what));
    std::abort();
}

inline void Require(bool condition, const QString& what)
{
    if (!condition) OracleFailed(what);
}

// The same where the message takes work to make: it is made only when the check fails.
template <std::invocable Message>
void Require(bool condition, Message&& what)
{
    if (!condition) OracleFailed(what());
}

// The first line of the received bytes, as text in front of a sentence: without
// "$" and "*", which would start or end a sentence of its own, and "\", which would
// open a tag block.
inline QByteArray LeadingText(const QByteArray& bytes)
{
    QByteArray t;
    for (char c : bytes) {
        if (c == '\r' || c == '\n' || t.size() == 40) break;
        if (c != '$' && c != '*' && c != '\\') t += c;
    }
    return t;
}

// The input cut at its first count - 1 zero bytes: one part more than the zero
// bytes found, at most `count`; the last part keeps the rest, zero bytes included.
inline QList<QByteArray> SplitInput(const std::uint8_t* data, std::size_t size, int count)
{
    const QByteArray all(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QList<QByteArray> parts;
    qsizetype from = 0;
    while (parts.size() < count - 1) {
        const qsizetype zero = all.indexOf('\0', from);
        if (zero < 0) break;
        parts << all.mid(from, zero - from);
        from = zero + 1;
    }
    parts << all.mid(from);
    return parts;
}
