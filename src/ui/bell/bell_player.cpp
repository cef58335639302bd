#include "ui/bell/bell_player.h"

#include "core/bell_clock.h"
#include "platform/error_report.h"

namespace {

bool IsNoSoundOutput(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ENoSoundOutput&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

BellPlayer::BellPlayer(ErrorReport& report, QObject* parent) : QObject(parent), Report(report)
{
    Single.SetVisible(false);
    Double.SetVisible(false);
}

BellPlayer::~BellPlayer() = default;

void BellPlayer::SetWatchBells(bool on)
{
    WatchBells = on;
    if (on) LastBellIndex = 0;
}

void BellPlayer::TimeShown(const QString& time)
{
    const DueBell due = BellClock{WatchBells, LastBellIndex}.Due(time);
    if (!due.Rings() || Sounding()) return;
    // The window counts as rung once its strokes start. A bell that fails is told once and
    // not struck again later in its window, where the strokes already heard would be heard
    // twice and the count would come out wrong.
    LastBellIndex = due.LastBellIndex;
    Ring(due.Strokes.Doubles, due.Strokes.Singles, Asker::Watch);
}

void BellPlayer::Strike(int doubles, int singles) { Ring(doubles, singles, Asker::User); }

// The double strokes, then the single strokes; returns at once. Nothing starts while a
// bell still sounds.
void BellPlayer::Ring(int doubles, int singles, Asker asker)
{
    QList<TMediaPlayer*> strokes;
    for (int i = 0; i < doubles; ++i) strokes << &Double;
    for (int i = 0; i < singles; ++i) strokes << &Single;
    if (Strokes.Start(strokes, [this, asker](std::exception_ptr failure) { Ended(failure, asker); }))
        emit SoundingChanged(true);
}

// On the main thread, when the strokes have ended or failed.
void BellPlayer::Ended(std::exception_ptr failure, Asker asker)
{
    emit SoundingChanged(false);
    if (!failure) {
        NoSoundOutputTold = false; // the sound output works (again): losing it later is news
        return;
    }
    if (IsNoSoundOutput(failure)) {
        if (asker == Asker::Watch && NoSoundOutputTold) return;
        NoSoundOutputTold = true;
    }
    Report.RunGuarded([&] { std::rethrow_exception(failure); });
}
