// Old data made unmistakable, and the messages shown on the instrument: what the
// watchdog tells (dimmed readings, the cause and the age for the status bar, the mark
// of the instrument's frames), woken by a timer that runs only until the next change
// the watchdog tells of; a message on the instrument for a few seconds, and the
// messages of a visit told on the status bar when the panel returns. It shows nothing
// itself: its signals tell the window what to show.
#pragma once

#include "core/fix_watchdog.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

class ErrorReport;
class QTimer;
class TComPort;
class TReceiver;

class StaleDisplay : public QObject {
    Q_OBJECT
public:
    static constexpr int MessageMilliseconds = 6000;

    // Watches the receiver's watchdog on the port's data; its timers' handlers run in
    // the report's guard.
    StaleDisplay(const TComPort& port, TReceiver& receiver, ErrorReport& report, QObject* parent = nullptr);

    // The program's monotonic clock in milliseconds and the time of day of the frames:
    // the system's, unless a test drives them.
    qint64 Now() const;
    void SetClock(std::function<qint64()> clock);
    QTime TimeOfDay() const;
    void SetTimeOfDay(std::function<QTime()> timeOfDay);
    // The language's words for the causes.
    void SetWords(const StaleWords& words);

    // The port's state given to the watchdog, and what the watchdog tells shown; the
    // timer armed at its next change. What the timer runs.
    void ShowFreshness();
    // The mark of the instrument's frames: empty while the data is fresh.
    QString Mark() const { return StaleMark; }
    // A mark shown in place of the watchdog's until its next change (pictures of the
    // instrument); an empty one forgets the mark, so that the next stale state asks
    // for a frame again.
    void ShowMark(const QString& mark);
    // Milliseconds until the timer wakes; none while nothing can change.
    std::optional<int> NextChangeIn() const;

    // What a notice belongs to: the port, open, gone or awaited, and its data's freshness.
    QString PortStateKey() const;
    // A notice for the status bar, given in the state named; a state that has changed
    // since gives the status bar back to the port's state.
    void ShowNotice(const QString& text, const QString& state);
    // The status bar shows the port's state again: no notice to watch.
    void ForgetNotice() { NoticeState.clear(); }

    // A message on the instrument until a key or for a few seconds.
    void ShowMessage(const QString& message);
    void EndMessage();
    QString Message() const { return CurrentMessage; }
    bool MessageTimed() const;
    // The messages of this visit to the instrument.
    QStringList MessagesOfVisit() const { return VisitMessages; }
    // The panel is back: the message ends and the visit's messages become a notice.
    void TellMessagesOfVisit();

signals:
    void ReadingsDimmed(bool dimmed);        // on each change only
    void StatusChanged(const QString& text); // the cause and the age; empty while fresh
    void MarkChanged();                      // a stale frame is due (the bell hears its time)
    void MessageChanged();                   // a frame with or without the message is due
    void NoticeShown(const QString& text);
    void NoticeOutlived(); // the state the notice was given in has gone

private:
    void ArmTimer(qint64 now);

    const TComPort& Port;
    TReceiver& Receiver;
    std::function<qint64()> MonotonicClock;
    std::function<QTime()> Clock;
    StaleWords Words;
    QTimer* ChangeTimer = nullptr; // single shot at the next change the watchdog tells; idle while fresh
    QString StaleMark;
    bool Dimmed = false;
    // A notice holds while the state it was given in holds: that state, or empty while
    // the status bar shows the port's state itself.
    QString NoticeState;
    QString CurrentMessage;
    QStringList VisitMessages;
    QString MessageState; // the state when the last message came
    QTimer* MessageTimer = nullptr;
};
