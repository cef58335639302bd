#include "sources/baud_searcher.h"

#include "platform/error_report.h"
#include "sources/comport.h"

#include <QTimer>

#include <chrono>

namespace {

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

BaudSearcher::BaudSearcher(TComPort& port, ErrorReport& report, QObject* parent)
    : QObject(parent), Port(port), Report(report), Timer(new QTimer(this))
{
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, [this] { Report.RunGuarded([this] { TimeUp(); }); });
}

void BaudSearcher::Choose(int rate)
{
    Setting = rate;
    if (Setting != AutomaticBaud) Port.SetBaudRate(Setting);
    Restart();
}

void BaudSearcher::Restore(int choice, int foundRate)
{
    Setting = choice;
    FoundRate = foundRate;
}

// A network source has no rate; only a serial device has one.
bool BaudSearcher::PortHasRate() const { return !Port.IsNetwork(); }

bool BaudSearcher::Waiting() const { return Timer->isActive(); }

void BaudSearcher::SetTimes(qint64 intervalMs, qint64 settleMs)
{
    Search.IntervalMs = intervalMs;
    Search.SettleMs = settleMs;
}

void BaudSearcher::Restart()
{
    Timer->stop();
    if (Setting != AutomaticBaud || !Port.Active() || !PortHasRate()) {
        Search.Stop();
        return;
    }
    // The rate the port has is tried first: a device that sends at it stays undisturbed.
    Search.Start(Port.BaudRate(), NowMs());
    Timer->start(static_cast<int>(Search.IntervalMs));
}

void BaudSearcher::TimeUp()
{
    // The port closed meanwhile (stop button, device gone): opening it again searches anew.
    if (!Port.Active() || !PortHasRate()) {
        Search.Stop();
        return;
    }
    const qint64 now = NowMs();
    if (const std::optional<int> rate = Search.Due(now)) {
        Port.SetBaudRate(*rate);
        emit RateChanged();
    }
    if (Search.Searching()) Timer->start(static_cast<int>(Search.MsUntilDue(now)));
}

void BaudSearcher::Hear(const QString& received)
{
    if (!Search.Heard(received.toLatin1(), NowMs())) return;
    Timer->stop();
    emit RateChanged();
    // The next start opens at the found rate, and the search confirms it at once.
    if (Search.Rate() == FoundRate) return;
    FoundRate = Search.Rate();
    emit RateFound(FoundRate);
}

QString BaudSearcher::RateText() const
{
    if (!PortHasRate()) return QString();
    const int rate = Port.BaudRate();
    if (Search.Searching()) return QStringLiteral(": trying %1 baud (searching automatically)").arg(rate);
    if (Search.Found()) return QStringLiteral(": %1 baud (found automatically)").arg(rate);
    return QStringLiteral(": %1 baud").arg(rate);
}
