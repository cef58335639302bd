/*
 * Keeps the byte buffer, clock and silence timer that the network sources share, and receives NMEA
 * datagrams on a UDP port. ReadDatagrams passes sentences to Deliver, which buffers them for
 * TakeReceived, restarts the count of silence and then raises the signals. One single-shot timer
 * serves the silence, so whatever moves its start or its limit calls WatchSilence to set it again.
 * Times are kept in the link's own milliseconds and become real ones only when the timer is set.
 */
#include "sources/net_link.h"

#include "core/fix_watchdog.h"
#include "platform/error_report.h"
#include "sources/signalk_link.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

TNetLink::TNetLink(const TNetAddress& address)
    : Addr(address), SilenceLimit(SilenceLimitSeconds(DefaultStaleSeconds)), StaleSeconds(DefaultStaleSeconds)
{
    Clock.start();
    SilenceTimer.setSingleShot(true);
    // The tick comes first because it may change whether the silence is still watched;
    // WatchSilence then sets the timer anew or stops it.
    connect(&SilenceTimer, &QTimer::timeout, this, [this] {
        SilenceTick();
        WatchSilence();
    });
}

std::unique_ptr<TNetLink> TNetLink::Make(const TNetAddress& address)
{
    switch (address.Kind) {
    case NetKind::Udp: return std::make_unique<TUdpLink>(address);
    case NetKind::Tcp: return std::make_unique<TTcpLink>(address);
    case NetKind::Gpsd: return std::make_unique<TGpsdLink>(address);
    case NetKind::SignalK: return std::make_unique<TSignalKLink>(address);
    }
    return nullptr;
}

QByteArray TNetLink::TakeReceived()
{
    QByteArray bytes;
    bytes.swap(Received);
    return bytes;
}

void TNetLink::Deliver(const QByteArray& bytes)
{
    // Nothing usable came, as when a batch held only foreign datagrams: the silence goes on
    // counting.
    if (bytes.isEmpty()) return;
    Received += bytes;
    // The state changes with the first sentences, and with those that end a told silence.
    const bool changes = !Data || !SilenceState().isEmpty();
    // Set only after the change is worked out: with QuietSince already moved, a told silence would
    // look as if it had never been.
    Data = Heard = true;
    QuietSince = Now();
    WatchSilence();
    if (changes) Changed();
    emit DataArrived();
}

void TNetLink::SetStaleSeconds(int seconds)
{
    SilenceLimit = SilenceLimitSeconds(seconds);
    StaleSeconds = seconds;
    WatchSilence();
}

void TNetLink::StartSilence()
{
    Heard = false;
    QuietSince = Now();
    WatchSilence();
}

// With SecondMs at 10, 50 real milliseconds count as 5000, five seconds of the link; qMax keeps a
// length of zero from dividing.
qint64 TNetLink::Now() const { return Clock.elapsed() * 1000 / qMax(1, SecondMs); }

QString TNetLink::SilenceState() const
{
    const qint64 silent = SilentFor();
    return Heard && SilenceTold(silent, SilenceLimit) ? SilenceText(silent) : QString();
}

void TNetLink::WatchSilence()
{
    if (!WatchesSilence()) return SilenceTimer.stop();
    const qint64 silent = SilentFor();
    const qint64 wait = NextSilenceChange(silent, SilenceLimit) - silent;
    // Back to real milliseconds: a wait of 5000 with SecondMs at 10 sets 50. The lower bound keeps
    // a wait rounded down to 0 from firing again before the clock moves on; the upper one, an
    // hour, keeps the value within int.
    SilenceTimer.start(static_cast<int>(qBound<qint64>(1, wait * SecondMs / 1000, qint64(3600) * 1000)));
}

void TNetLink::Changed()
{
    emit StateChanged();
}

// The link is the timer's context, so a message still waiting when the link is destroyed is not
// told.
void TNetLink::Failed(const QString& message)
{
    // Told from the event loop, not from inside the socket's own signal: the message box
    // runs events of its own, among them the next attempt on the same socket.
    QTimer::singleShot(0, this, [this, message] {
        emit Failure(message);
    });
}

namespace {

// What the user can do about a UDP port that cannot be listened on.
QString ListenHint(QAbstractSocket::SocketError error, const TNetAddress& a)
{
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("\nAnother program holds the port without sharing it: close that program, "
                              "or let the sender use another port.");
    case QAbstractSocket::SocketAccessError:
        return a.Port < 1024 ? QStringLiteral("\nPorts below 1024 need the superuser's rights: choose a port from 1024 up.")
                             : QString();
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("\n%1 is no address of this computer: leave it out (udp://:%2) to listen on every interface.")
            .arg(a.Host)
            .arg(a.Port);
    default: return QString();
    }
}

} // namespace

void TUdpLink::Open()
{
    const QHostAddress group(Addr.Host);
    const bool multicast = group.isMulticast();
    QHostAddress local = Addr.Host.isEmpty() ? QHostAddress(QHostAddress::Any) : group;
    if (!Addr.Host.isEmpty() && group.isNull())
        throw EPlatformError(QStringLiteral("Cannot listen on %1: \"%2\" is no IP address.\n"
                                            "Give one of this computer's addresses, or leave it out (udp://:%3) to listen on every interface.")
                                 .arg(Addr.Text(), Addr.Host)
                                 .arg(Addr.Port));
    // A group is joined, not bound to: the socket takes the wildcard address of the group's own IP
    // version, which the join needs.
    if (multicast) local = group.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6 : QHostAddress::AnyIPv4;
    delete Socket;
    Socket = new QUdpSocket(this);
    connect(Socket, &QUdpSocket::readyRead, this, [this] { ReadDatagrams(); });
    const bool bound = Socket->bind(local, Addr.Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint) &&
                       (!multicast || Socket->joinMulticastGroup(group));
    if (!bound) {
        // Put together before Close, while the socket still holds the error of the failed bind or
        // join.
        const QString message = WithReason(QStringLiteral("Cannot listen for NMEA on UDP port %1 (%2)").arg(Addr.Port).arg(Addr.Text()),
                                                     Socket->errorString()) +
                                ListenHint(Socket->error(), Addr);
        Close();
        throw EPlatformError(message);
    }
    Restart();
    Foreign = 0;
    StartSilence();
}

void TUdpLink::Close()
{
    if (Socket) Socket->close();
    WatchSilence();
}

bool TUdpLink::Running() const { return Socket && Socket->state() == QAbstractSocket::BoundState; }

// Before the first datagram nothing changes with time: only a silence after sentences is watched.
bool TUdpLink::WatchesSilence() const { return Running() && HeardSinceOpen(); }

QString TUdpLink::State() const
{
    const QString silence = SilenceState();
    QString state = !HasData()           ? QStringLiteral("listening, no data yet")
                    : silence.isEmpty() ? QStringLiteral("receiving")
                                        : QStringLiteral("listening, ") + silence;
    // Both texts go into one arg call, so a percent sign in the sender's sample is not taken for a
    // place to fill.
    if (Foreign > 0)
        state += QStringLiteral("; %1 datagram(s) that are not NMEA dropped, the last from %2: \"%3\"")
                     .arg(Foreign)
                     .arg(ForeignFrom, ForeignSample);
    return state;
}

void TUdpLink::ReadDatagrams()
{
    QByteArray lines;
    const int foreignBefore = Foreign;
    // Read until none is left, since readyRead does not come again while a datagram waits; the
    // batch then raises DataArrived at most once.
    while (Socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = Socket->receiveDatagram();
        const QByteArray data = datagram.data();
        if (IsNmeaDatagram(data)) {
            lines += WithLineEnd(data);
            continue;
        }
        ++Foreign;
        ForeignFrom = datagram.senderAddress().toString();
        ForeignSample = DatagramSample(data);
    }
    if (Foreign != foreignBefore) Changed();
    Deliver(lines);
}
