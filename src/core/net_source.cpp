/*
 * Turns typed or picked text into a checked address, decides how long to wait for a connection or
 * in a silence, and sorts received bytes. ParseNetAddress looks up the scheme, splits host from
 * port, fills in defaults and returns either a usable address or one carrying the error text from
 * Refused; SourceOfEntry builds on it to bring text into its stored form. The silence functions
 * keep no state and take the elapsed milliseconds from their caller. Only TLineRunWatch and
 * TGpsdLines carry something from one call to the next, so their input must arrive in stream
 * order.
 */
#include "core/net_source.h"

#include "core/fix_watchdog.h"

#include <algorithm>
#include <array>

namespace {

const struct {
    const char* Scheme;
    NetKind Kind;
} Schemes[] = {
    {"udp", NetKind::Udp},
    {"tcp", NetKind::Tcp},
    {"gpsd", NetKind::Gpsd},
    {"signalk", NetKind::SignalK},
};

const char* SchemeOf(NetKind kind)
{
    for (const auto& s : Schemes)
        if (s.Kind == kind) return s.Scheme;
    return "";
}

// Starts from a fresh address, so nothing parsed before the refusal reaches the caller; the filled
// Error is what makes Ok() false.
TNetAddress Refused(const QString& text, const QString& reason)
{
    TNetAddress a;
    // Both texts go in with one arg call, so a "%2" inside the typed address stays as it is
    // instead of being replaced by the reason.
    a.Error = QStringLiteral("The address \"%1\" cannot be used: %2.\n"
                             "Write a network source as udp://[ADDRESS]:PORT, tcp://HOST:PORT, gpsd://HOST[:PORT]\n"
                             "or signalk://HOST[:PORT], for example udp://:10110, tcp://192.168.1.10:10110,\n"
                             "gpsd://localhost or signalk://localhost.")
                  .arg(text, reason);
    return a;
}

// Splits "host:port", "[v6]:port", "host" or "[v6]"; a null port text when none is given.
bool SplitHostPort(const QString& rest, QString& host, QString& portText, QString& why)
{
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        // The comma expression stores the reason first and then returns false.
        if (close < 0) return why = QStringLiteral("the IPv6 address lacks its closing \"]\""), false;
        host = rest.mid(1, close - 1);
        const QString after = rest.mid(close + 1);
        if (after.isEmpty()) return true;
        if (!after.startsWith(QLatin1Char(':'))) return why = QStringLiteral("a \":\" and the port must follow the \"]\""), false;
        portText = after.mid(1);
        return true;
    }
    // Without brackets the port cannot be told from the last group of the address, as in
    // "::1:10110".
    if (rest.count(QLatin1Char(':')) > 1)
        return why = QStringLiteral("an IPv6 address is written in brackets, as in udp://[::1]:10110"), false;
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    host = colon < 0 ? rest : rest.left(colon);
    // "host:" gives an empty but not null port text, while "host" leaves it null; ParseNetAddress
    // relies on the difference.
    if (colon >= 0) portText = rest.mid(colon + 1);
    return true;
}

bool ReadPort(const QString& text, quint16& port)
{
    bool number = false;
    const int value = text.toInt(&number);
    // toInt also takes a sign and surrounding blanks, so "+80" would pass without this test.
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (!number || !digits || value < 1 || value > 65535) return false;
    port = static_cast<quint16>(value);
    return true;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

} // namespace

QString TNetAddress::HostAndPort() const
{
    // SplitHostPort strips the brackets of an IPv6 host; they return here so that the written text
    // can be parsed again.
    const QString host = Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Host + QLatin1Char(']') : Host;
    return host + QLatin1Char(':') + QString::number(Port);
}

QString TNetAddress::Text() const { return QLatin1String(SchemeOf(Kind)) + QStringLiteral("://") + HostAndPort(); }

bool IsNetworkAddress(const QString& text) { return text.contains(QStringLiteral("://")); }

namespace {

const struct {
    const char* Entry;
    const char* Address;
} NetworkEntries[] = {
    {"gpsd on this computer", "gpsd://localhost:2947"},
    {"UDP port 10110", "udp://:10110"},
    {"Signal K on this computer", "signalk://localhost:3000"},
};

} // namespace

QStringList NetworkEntryNames()
{
    QStringList names;
    for (const auto& e : NetworkEntries) names << QLatin1String(e.Entry);
    return names;
}

QString SourceOfEntry(const QString& text)
{
    // The fixed entries hold no "://", so they must be matched before the test below, which would
    // hand them back unchanged like a serial port's name.
    for (const auto& e : NetworkEntries)
        if (text == QLatin1String(e.Entry)) return QLatin1String(e.Address);
    if (!IsNetworkAddress(text)) return text;
    const TNetAddress address = ParseNetAddress(text);
    return address.Ok() ? address.Text() : text.trimmed();
}

TNetAddress ParseNetAddress(const QString& given)
{
    const QString text = given.trimmed();
    const qsizetype separator = text.indexOf(QStringLiteral("://"));
    if (separator < 0) return Refused(text, QStringLiteral("it names no network source"));
    TNetAddress a;
    const QString scheme = text.left(separator).toLower();
    const auto known = std::find_if(std::begin(Schemes), std::end(Schemes), [&](const auto& s) { return scheme == QLatin1String(s.Scheme); });
    if (known == std::end(Schemes)) return Refused(text, QStringLiteral("\"%1://\" is no kind of source Kurslyn knows").arg(scheme));
    a.Kind = known->Kind;

    QString rest = text.mid(separator + 3);
    if (rest.endsWith(QLatin1Char('/'))) rest.chop(1);
    if (rest.contains(QLatin1Char('/'))) return Refused(text, QStringLiteral("only a host and a port may follow the \"://\""));
    QString portText, why;
    if (!SplitHostPort(rest, a.Host, portText, why)) return Refused(text, why);

    if (portText.isNull() && a.Kind == NetKind::Gpsd)
        a.Port = GpsdDefaultPort;
    else if (portText.isNull() && a.Kind == NetKind::SignalK)
        a.Port = SignalKDefaultPort;
    else if (portText.isEmpty())
        return Refused(text, QStringLiteral("the port is missing"));
    else if (!ReadPort(portText, a.Port))
        return Refused(text, QStringLiteral("the port \"%1\" is not a number from 1 to 65535").arg(portText));

    if (a.Host.isEmpty() && (a.Kind == NetKind::Gpsd || a.Kind == NetKind::SignalK)) a.Host = QStringLiteral("localhost");
    if (a.Host.isEmpty() && a.Kind == NetKind::Tcp) return Refused(text, QStringLiteral("the host to connect to is missing"));
    return a;
}

int ReconnectDelaySeconds(int failedAttempts)
{
    static constexpr std::array<int, 6> Delays{1, 2, 4, 8, 16, 30};
    // 0 failed attempts give 1 second, 3 give 8, and 5 or more stay at 30.
    const int at = std::clamp(failedAttempts, 0, static_cast<int>(Delays.size()) - 1);
    return Delays[static_cast<size_t>(at)];
}

int SilenceLimitSeconds(int staleSeconds)
{
    constexpr int Longest = 30;
    if (staleSeconds <= 0) return std::min(DefaultStaleSeconds, Longest);
    return std::min(staleSeconds, Longest);
}

bool SilenceTold(qint64 silentMs, int limitSeconds) { return silentMs >= qint64(limitSeconds) * 1000; }

// One second later than SilenceTold: with a limit of 20 the silence is told from 20000 ms and the
// connection ends at 21000 ms, so the message can be seen first.
bool SilenceEndsConnection(qint64 silentMs, int limitSeconds) { return silentMs >= (qint64(limitSeconds) + 1) * 1000; }

qint64 NextSilenceChange(qint64 silentMs, int limitSeconds)
{
    const qint64 limit = qint64(limitSeconds) * 1000;
    if (silentMs < limit) return limit;
    // The result is always later than silentMs, so a wait until then is never zero: with a limit
    // of 20, 5000 gives 20000, and both 20000 and 20400 give 21000.
    return (silentMs / 1000 + 1) * 1000;
}

QString SilenceText(qint64 silentMs) { return QStringLiteral("no data for ") + AgeText(silentMs); }

// Checks only the characters and how each line begins, not checksums. Empty lines and leading
// blanks are passed over, but a datagram made of nothing else is refused because no sentence was
// seen.
bool IsNmeaDatagram(QByteArrayView datagram)
{
    bool lineStart = true, anySentence = false;
    for (const char c : datagram) {
        if (IsLineBreak(c)) {
            lineStart = true;
            continue;
        }
        if (c < 0x20 || c > 0x7E) return false;
        if (lineStart && c == ' ') continue;
        if (lineStart && c != '$' && c != '!' && c != '\\') return false;
        anySentence |= lineStart;
        lineStart = false;
    }
    return anySentence;
}

QByteArray WithLineEnd(QByteArrayView datagram)
{
    QByteArray lines = datagram.toByteArray();
    // A single CR or LF at the end is enough, and an empty datagram stays empty rather than
    // becoming an empty line.
    if (!lines.isEmpty() && !IsLineBreak(lines.back())) lines += "\r\n";
    return lines;
}

QString DatagramSample(QByteArrayView datagram)
{
    constexpr qsizetype Shown = 40;
    QString sample;
    for (const char c : datagram.first(std::min(datagram.size(), Shown)))
        sample += (c >= 0x20 && c <= 0x7E) ? QChar::fromLatin1(c) : QLatin1Char('.');
    if (datagram.size() > Shown) sample += QStringLiteral("...");
    return sample;
}

bool TLineRunWatch::Feed(QByteArrayView bytes)
{
    bool crossed = false;
    for (const char c : bytes) {
        if (IsLineBreak(c)) {
            Run = 0;
            continue;
        }
        // Equality rather than "greater than" reports a line once: with a limit of 3 the fourth
        // character crosses and the fifth does not. The loop runs on after a crossing so that Run
        // is right for the next call.
        crossed |= ++Run == Limit + 1;
    }
    return crossed;
}

QByteArray TGpsdLines::Feed(QByteArrayView bytes)
{
    QByteArray passed;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype stop = end < 0 ? bytes.size() : end + 1;
        if (!Skipping) Partial += bytes.sliced(start, stop - start);
        start = stop;
        // The length includes the line end and is tested before the line is passed on, so a
        // complete line that is too long is dropped too. Skipping then keeps the rest of an
        // unfinished one out of Partial and stops it being counted twice.
        if (!Skipping && Partial.size() > Limit) {
            Partial.clear();
            Skipping = true;
            ++Dropped;
        }
        // Without a line end, Partial and Skipping stay as they are, and the next call continues
        // the same line.
        if (end < 0) break;
        // A whole line: gpsd's own replies are JSON objects.
        if (!Skipping && !Partial.trimmed().startsWith('{') && !Partial.trimmed().isEmpty()) passed += Partial;
        Partial.clear();
        Skipping = false;
    }
    return passed;
}

void TGpsdLines::Reset()
{
    // Half a line from an old stream must not join the first line of a new one. Dropped is kept,
    // so the count runs on across resets.
    Partial.clear();
    Skipping = false;
}
