#include "ui/instrument/stale_display.h"

#include "platform/error_report.h"
#include "sources/comport.h"
#include "sources/receiver.h"

#include <QTimer>

#include <chrono>

namespace {

qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QTimer* SingleShot(QObject* parent, ErrorReport& report, const std::function<void()>& handler)
{
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, parent, [&report, handler] { report.RunGuarded(handler); });
    return timer;
}

} // namespace

StaleDisplay::StaleDisplay(const TComPort& port, TReceiver& receiver, ErrorReport& report, QObject* parent)
    : QObject(parent), Port(port), Receiver(receiver)
{
    ChangeTimer = SingleShot(this, report, [this] { ShowFreshness(); });
    MessageTimer = SingleShot(this, report, [this] { EndMessage(); });
}

qint64 StaleDisplay::Now() const { return MonotonicClock ? MonotonicClock() : SteadyMilliseconds(); }

void StaleDisplay::SetClock(std::function<qint64()> clock) { MonotonicClock = std::move(clock); }

QTime StaleDisplay::TimeOfDay() const { return Clock ? Clock() : QTime::currentTime(); }

void StaleDisplay::SetTimeOfDay(std::function<QTime()> timeOfDay) { Clock = std::move(timeOfDay); }

void StaleDisplay::SetWords(const StaleWords& words) { Words = words; }

void StaleDisplay::ShowFreshness()
{
    const qint64 now = Now();
    Receiver.HearPortState();
    const StaleCause cause = Receiver.Watchdog().Cause(now);
    const qint64 age = Receiver.Watchdog().Age(now);
    if (Dimmed != (cause != StaleCause::None)) {
        Dimmed = !Dimmed;
        emit ReadingsDimmed(Dimmed);
    }
    emit StatusChanged(StaleStatusText(cause, age, Words));
    ShowMark(StaleMarkText(cause, age, Words));
    ArmTimer(now);
    // A notice outlives its cause no longer than the state it was given in.
    if (!NoticeState.isEmpty() && NoticeState != PortStateKey()) emit NoticeOutlived();
}

// A stale frame whenever the mark changes, so at most once a second (the age is shown
// in whole seconds). A fresh mark asks for nothing: the next valid fix draws the normal frame.
void StaleDisplay::ShowMark(const QString& mark)
{
    if (mark.isEmpty()) {
        StaleMark.clear();
        return;
    }
    if (mark == StaleMark) return;
    StaleMark = mark;
    emit MarkChanged();
}

// The timer wakes at the next change the watchdog tells of (the data turning stale,
// or the next second of the shown age); while nothing can change it stays idle.
void StaleDisplay::ArmTimer(qint64 now)
{
    const std::optional<qint64> next = Receiver.Watchdog().NextChange(now);
    if (!next) {
        ChangeTimer->stop();
        return;
    }
    ChangeTimer->start(static_cast<int>(qBound<qint64>(1, *next - now, qint64(24) * 3600 * 1000)));
}

std::optional<int> StaleDisplay::NextChangeIn() const
{
    if (!ChangeTimer->isActive()) return std::nullopt;
    return ChangeTimer->remainingTime();
}

QString StaleDisplay::PortStateKey() const
{
    const bool flags[] = {Port.Active(), Port.DeviceGone(), Port.AwaitingDevice()};
    QString key = Port.DeviceName() + QLatin1Char('|');
    for (bool b : flags) key += QLatin1Char(b ? '1' : '0');
    return key + QLatin1Char('|') + QString::number(int(Receiver.Watchdog().Cause(Now())));
}

void StaleDisplay::ShowNotice(const QString& text, const QString& state)
{
    emit NoticeShown(text);
    NoticeState = state;
    if (state != PortStateKey()) emit NoticeOutlived();
}

void StaleDisplay::ShowMessage(const QString& message)
{
    CurrentMessage = message;
    VisitMessages << message;
    MessageState = PortStateKey();
    MessageTimer->start(MessageMilliseconds);
    emit MessageChanged();
}

void StaleDisplay::EndMessage()
{
    MessageTimer->stop();
    if (CurrentMessage.isEmpty()) return;
    CurrentMessage.clear();
    emit MessageChanged();
}

bool StaleDisplay::MessageTimed() const { return MessageTimer->isActive(); }

void StaleDisplay::TellMessagesOfVisit()
{
    EndMessage();
    if (VisitMessages.isEmpty()) return;
    ShowNotice(QLatin1Char(' ') + VisitMessages.join(QStringLiteral("  \u00B7  ")) + QLatin1Char(' '), MessageState);
    VisitMessages.clear();
}
