// A wave-file player: opens a file by name, plays it to its end before returning, closes.
// libsndfile decodes the file, ALSA plays it on the default sound device.
// TSoundSequence plays players one after another on a thread of its own.
#pragma once

#include "platform/error_report.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

// No sound device can be opened or set up: a lasting cause that every later sound shares,
// unlike a missing sound file.
class ENoSoundOutput : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override;

    // The file is used as named: a bare name is resolved against the current folder.
    QString FileName() const { return File; }
    void SetFileName(const QString& name) { File = name; }
    bool Wait() const { return WaitFlag; }
    void SetWait(bool wait) { WaitFlag = wait; }
    bool Visible() const { return false; }
    void SetVisible(bool) {}
    // The ALSA device the sound goes to; "default" unless changed.
    QString DeviceName() const { return Device; }
    void SetDeviceName(const QString& name) { Device = name; }
    bool IsOpen() const { return Stream != nullptr; }

    // Opens the file and the sound device. Raises EPlatformError naming the file when it is
    // missing, unreadable or not a sound file, and ENoSoundOutput "no sound output: <reason>"
    // when no sound device can be opened. An open player is closed first.
    void Open();
    // Plays the file from its start to its end and returns only then (Wait or not: playing in
    // the background is TSoundSequence's). A stop requested through `stop` (from any thread)
    // cuts the sound off within one piece of the file and returns without an error. Raises
    // EPlatformError when the player is not open or the device fails while playing.
    void Play(std::stop_token stop = {});
    // Releases the device and the file; closing a closed player does nothing.
    void Close();

private:
    struct TStream;
    QString File;
    QString Device = QStringLiteral("default");
    bool WaitFlag = false;
    std::unique_ptr<TStream> Stream;
};

// Plays a list of players one after another on a thread of its own, so the thread that
// started it goes on with its events: each player is opened, played to its end and closed
// before the next one opens, and the first error ends the list. While a list plays, its
// players belong to the playing thread: leave them alone until the list has ended.
class TSoundSequence : public QObject {
public:
    // Runs on the thread that made the sequence, from its event loop, once the list has
    // ended: with the error that ended it, or null when every player played (or a stop
    // ended it).
    using FinishedHandler = std::function<void(std::exception_ptr failure)>;

    explicit TSoundSequence(QObject* parent = nullptr);
    // A list still playing is stopped and its thread waited for; its handler does not run.
    ~TSoundSequence() override;

    // From Start until the handler runs.
    bool Playing() const { return Busy; }
    // Starts playing the list; returns false and starts nothing while a list plays.
    bool Start(QList<TMediaPlayer*> players, FinishedHandler finished);
    // Asks a playing list to end soon: the sound is cut off and the next players are not
    // opened. Returns at once; the handler still runs.
    void Stop();

private:
    void Run(const QList<TMediaPlayer*>& players, const FinishedHandler& finished, std::stop_token stop);
    bool Busy = false;
    std::jthread Worker;
};
