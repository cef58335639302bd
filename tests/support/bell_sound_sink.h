// Sound output for tests without a sound card, and small tools to look at sound.
//
// InstallSoundSink() points ALSA's configuration (XDG_CONFIG_HOME) at a temporary folder whose
// asoundrc makes the default device a file sink: every open of the device pipes what is played
// into a file of its own, numbered in the order of opening and named with the sample rate and
// channel count. So each stroke of the bell (one open, one play, one close) is one capture.
// It must run before the first ALSA open of the process; it is idempotent.
#pragma once

#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct CapturedSound {
    QString File;
    int Rate = 0;
    int Channels = 0;
    std::vector<short> Samples; // interleaved, as the device received them
};

void InstallSoundSink();
// Forgets what was captured so far.
void ClearCapturedSound();
// What was played since the last clear, one entry per open of the device, in order.
QList<CapturedSound> CapturedSounds();

// While held, the device takes no sound: a player that opens it blocks in playing until
// the hold is released. SoundOutputIsHeld() tells that a player is blocked so. For tests of
// what happens while the program is busy playing; may be called from another thread.
void HoldSoundOutput(bool hold);
bool SoundOutputIsHeld();

// Holds the sound output from construction until Release(), destruction, or at the latest
// the limit: a program that waits for its sound to end cannot hang the test, it only
// fails it.
class ScopedSoundHold {
public:
    explicit ScopedSoundHold(int limitMilliseconds = 10000);
    ~ScopedSoundHold();
    // Lets the output go; any thread may call it.
    void Release();
    // Whether the output has been let go, by Release() or at the limit.
    bool Released() const;

private:
    mutable std::mutex Lock;
    std::condition_variable Changed;
    bool Done = false;
    std::thread Watchdog;
};

// Lets events run until the condition holds or the time is up; tells whether it held.
bool ProcessEventsUntil(const std::function<bool()>& condition, int milliseconds = 10000);

// A sound file decoded the way the player sends it to the device (16-bit samples).
struct DecodedSound {
    bool Ok = false;
    int Rate = 0;
    int Channels = 0;
    int Format = 0; // libsndfile's major and minor format
    std::vector<short> Samples;
};
DecodedSound DecodeSoundFile(const QString& file);

// Writes a sound file; samples are interleaved, in -1..1. Format: libsndfile's format code.
bool WriteSoundFile(const QString& file, int rate, int channels, int format, const std::vector<double>& samples);
// A test sound: bursts of a sine tone with a sharp attack and an exponential decay,
// one burst starting at each of `starts` (seconds), `seconds` long in all, mono.
std::vector<double> ToneBursts(int rate, double frequency, const std::vector<double>& starts, double seconds);

// Passes when a capture is exactly the given file as the player sends it: same rate and
// channel count, its samples from the start, followed at most by silence.
::testing::AssertionResult CaptureIsFile(const CapturedSound& capture, const QString& file);

// The times (seconds) at which something is struck: a sudden rise of the high-frequency
// energy, as a clapper's blow or a tone's attack gives. Channels are mixed first.
std::vector<double> StrikeTimes(const std::vector<short>& samples, int channels, int rate);

// The level of one frequency in a stretch of mono samples (Hann-windowed single-bin DFT),
// relative to full scale.
double LevelAt(const std::vector<short>& samples, int rate, double frequency, double fromSeconds, double seconds);

// Levels (relative to full scale) of the frequencies fLow, fLow + step, ... up to fHigh in a
// stretch of mono samples, Hann-windowed.
std::vector<double> LevelsFrom(const std::vector<short>& samples, int rate, double fromSeconds, double seconds,
                               double fLow, double fHigh, double step);
