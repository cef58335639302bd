// How every fuzz target reports a check that did not hold: it prints what and
// aborts, so libFuzzer keeps the input as a finding.
#pragma once

#include <QByteArray>
#include <QString>

#include <concepts>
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
// "$" and "*", which would start or end a sentence of its own.
inline QByteArray LeadingText(const QByteArray& bytes)
{
    QByteArray t;
    for (char c : bytes) {
        if (c == '\r' || c == '\n' || t.size() == 40) break;
        if (c != '$' && c != '*') t += c;
    }
    return t;
}
