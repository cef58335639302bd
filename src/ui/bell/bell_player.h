// The ship's bell: the sounds of a single and a double stroke, the strokes sounding on
// a thread of their own while frames and input go on, and the watch bell rung last.
// The window tells it the time of each frame and whether watch bells are on.
#pragma once

#include "platform/media_player.h"

#include <QObject>
#include <QString>

#include <exception>

class ErrorReport;

class BellPlayer : public QObject {
    Q_OBJECT
public:
    // The strokes' failures are shown by the report.
    explicit BellPlayer(ErrorReport& report, QObject* parent = nullptr);
    // Strokes still sounding are stopped before the players go.
    ~BellPlayer() override;

    // The players of the two strokes; the settings give their files.
    TMediaPlayer& SingleStroke() { return Single; }
    TMediaPlayer& DoubleStroke() { return Double; }
    const TMediaPlayer& SingleStroke() const { return Single; }
    const TMediaPlayer& DoubleStroke() const { return Double; }
    // Whether watch bells ring. Switching them on forgets the bell rung last: a bell
    // that is due rings at the next frame, even if it rang before they were switched off.
    void SetWatchBells(bool on);
    // The time of a frame ("HH:MM:SS"): strikes the watch bell that is due, unless one
    // still sounds (it is neither overlapped nor queued: a later frame rings it).
    void TimeShown(const QString& time);
    // Strikes at once for the user (the sound test): a failure is always told.
    void Strike(int doubles, int singles);
    // From the start of the strokes until their end (or failure) has been handled.
    bool Sounding() const { return Strokes.Playing(); }
    // The bell clock's index of the watch bell rung last; 0 before any.
    int LastBell() const { return LastBellIndex; }
    void SetLastBell(int index) { LastBellIndex = index; }

signals:
    // The strokes started, or their end (or failure) is being handled.
    void SoundingChanged(bool sounding);

private:
    // Who asked decides how a lasting failure is told: the user always hears of it (and
    // waits for an answer); a watch bell tells "no sound output" once, since every half
    // hour after it would only say the same.
    enum class Asker { User, Watch };
    void Ring(int doubles, int singles, Asker asker);
    void Ended(std::exception_ptr failure, Asker asker);

    ErrorReport& Report;
    TMediaPlayer Single, Double;
    TSoundSequence Strokes; // after the players, so that it ends first
    bool WatchBells = false;
    int LastBellIndex = 0;
    // "No sound output" has been told and no bell has sounded since.
    bool NoSoundOutputTold = false;
};
