/*
 * Catches what the program plays through ALSA and measures it, with no sound card needed. An ALSA
 * configuration in a temporary folder pipes each playback into a shell script, which writes the
 * raw samples to a numbered file; the capture functions read these files back, and the analysis
 * functions compare them with a sound file or find strikes and tone levels in them. The script and
 * the tests share only that folder, where the marker files "hold" and "waiting" stop the output
 * and tell that it has stopped. InstallSoundSink must run before the default device is opened.
 */
#include "support/bell_sound_sink.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Made at the first call and shared by the whole process. The static owner removes the folder with
// all captures at exit; callers only borrow the pointer.
QTemporaryDir* SinkRoot()
{
    static std::unique_ptr<QTemporaryDir> root;
    if (!root) root = std::make_unique<QTemporaryDir>();
    return root.get();
}

QString CaptureFolder() { return SinkRoot()->path() + QStringLiteral("/captures"); }

// True only if every byte was accepted. An empty text makes an empty file, which is enough for a
// marker.
bool WriteText(const QString& path, const QByteArray& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(text) == text.size();
}

constexpr double Pi = 3.14159265358979323846;

} // namespace

// Later calls return at once, so any test may call it. The environment variable set at the end is
// what leads ALSA to the asoundrc written here, so it must be set before the first sound.
void InstallSoundSink()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    const QString root = SinkRoot()->path();
    QDir().mkpath(root + QStringLiteral("/alsa"));
    QDir().mkpath(CaptureFolder());
    // The capture command: the next number in the folder, the rate and channels ALSA passes.
    const QString script = root + QStringLiteral("/capture.sh");
    // The hold comes before the numbering and before cat, so a held playback has no capture file
    // yet and nobody reads its pipe: the player blocks once the pipe is full. The number is the
    // count of files already there, so the first stereo sound at 44100 Hz becomes 000-44100-2.raw.
    // exec lets cat take the shell's place and read until the player closes the pipe.
    const QByteArray body = "#!/bin/sh\n"
                            "root='" + QFile::encodeName(root) + "'\n"
                            "dir=\"$root/captures\"\n"
                            "if [ -e \"$root/hold\" ]; then\n"
                            "  : > \"$root/waiting\"\n"
                            "  while [ -e \"$root/hold\" ]; do sleep 0.01; done\n"
                            "  rm -f \"$root/waiting\"\n"
                            "fi\n"
                            "n=$(ls \"$dir\" | wc -l)\n"
                            "exec cat > \"$dir/$(printf %03d \"$n\")-$1-$2.raw\"\n";
    if (!WriteText(script, body)) ADD_FAILURE() << "cannot write the capture script";
    // ALSA starts the script as a command, which fails without the owner's execute bit.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The null slave discards the sound after the file plugin has copied it. The leading "|" makes
    // the plugin write to a command instead of a file, and %r and %c become the script's $1 and
    // $2.
    const QByteArray rc = "pcm.!default {\n"
                          "  type file\n"
                          "  slave.pcm \"null\"\n"
                          "  file \"|" + QFile::encodeName(script) + " %r %c\"\n"
                          "  format \"raw\"\n"
                          "}\n";
    if (!WriteText(root + QStringLiteral("/alsa/asoundrc"), rc)) ADD_FAILURE() << "cannot write the asoundrc";
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root));
}

// Removes all captures, so the script's count, and with it the numbering, starts at 000 again.
void ClearCapturedSound()
{
    QDir dir(CaptureFolder());
    for (const QString& name : dir.entryList(QDir::Files)) dir.remove(name);
}

// Gives the captures in the order they were started, since the padded numbers sort by name. The
// rate and channels come from the file name because raw data has no header. A capture still being
// written gives the samples so far.
QList<CapturedSound> CapturedSounds()
{
    QList<CapturedSound> result;
    QDir dir(CaptureFolder());
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)-(\\d+)-(\\d+)\\.raw$"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        const auto m = pattern.match(name);
        if (!m.hasMatch()) continue;
        CapturedSound c;
        c.File = dir.filePath(name);
        c.Rate = m.captured(2).toInt();
        c.Channels = m.captured(3).toInt();
        QFile f(c.File);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            // The bytes are taken as 16-bit samples, channels interleaved; an odd last byte is
            // dropped by the division.
            c.Samples.resize(static_cast<size_t>(bytes.size()) / sizeof(short));
            if (!c.Samples.empty()) std::memcpy(c.Samples.data(), bytes.constData(), c.Samples.size() * sizeof(short));
        }
        result << c;
    }
    return result;
}

DecodedSound DecodeSoundFile(const QString& file)
{
    DecodedSound d;
    // libsndfile wants the format field zero when it opens a file for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
    if (!f) return d;
    d.Rate = info.samplerate;
    d.Channels = info.channels;
    d.Format = info.format;
    // Full scale is 1.0 for every kind of sample; 16-bit samples come back unchanged.
    std::vector<double> values(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_double(f, values.data(), info.frames);
    sf_close(f);
    // Fewer frames than the header promised may be read; the rest would otherwise count as
    // silence.
    values.resize(static_cast<size_t>(std::max<sf_count_t>(got, 0) * info.channels));
    // A sample of 0.5 becomes 16384. Full scale, 1.0, would be 32768, one more than a short holds,
    // so it is clamped to 32767.
    for (double v : values) d.Samples.push_back(static_cast<short>(std::clamp(std::nearbyint(v * 32768.0), -32768.0, 32767.0)));
    d.Ok = true;
    return d;
}

bool WriteSoundFile(const QString& file, int rate, int channels, int format, const std::vector<double>& samples)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_WRITE, &info);
    if (!f) return false;
    // libsndfile counts frames, one sample for each channel: 96000 stereo samples are 48000
    // frames.
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const sf_count_t written = sf_writef_double(f, samples.data(), frames);
    sf_close(f);
    return written == frames;
}

// Makes a mono signal with a decaying sine at each start time. Bursts are added, so one may ring
// into the next. At 48000 Hz a start of 0.5 s begins at sample 24000; a start past the end adds
// nothing.
std::vector<double> ToneBursts(int rate, double frequency, const std::vector<double>& starts, double seconds)
{
    std::vector<double> out(static_cast<size_t>(seconds * rate), 0.0);
    for (double start : starts) {
        const size_t first = static_cast<size_t>(start * rate);
        for (size_t i = first; i < out.size(); ++i) {
            const double t = static_cast<double>(i - first) / rate;
            // The level rises over 1 ms and then falls with a time constant of 80 ms, a sharp
            // onset that StrikeTimes can find.
            const double attack = std::min(1.0, t / 0.001);
            out[i] += 0.5 * attack * std::exp(-t / 0.08) * std::sin(2 * Pi * frequency * t);
        }
    }
    // Overlapping bursts can add up beyond full scale.
    for (double& v : out) v = std::clamp(v, -0.99, 0.99);
    return out;
}

::testing::AssertionResult CaptureIsFile(const CapturedSound& capture, const QString& file)
{
    const DecodedSound d = DecodeSoundFile(file);
    if (!d.Ok) return ::testing::AssertionFailure() << file.toStdString() << " cannot be decoded";
    if (capture.Rate != d.Rate || capture.Channels != d.Channels)
        return ::testing::AssertionFailure() << "captured " << capture.Rate << " Hz/" << capture.Channels << " ch, file "
                                             << d.Rate << " Hz/" << d.Channels << " ch";
    // Must come before std::mismatch, which is given no end for the capture and would read past
    // it.
    if (capture.Samples.size() < d.Samples.size())
        return ::testing::AssertionFailure() << "captured " << capture.Samples.size() << " samples, the file has "
                                             << d.Samples.size();
    const auto mismatch = std::mismatch(d.Samples.begin(), d.Samples.end(), capture.Samples.begin());
    if (mismatch.first != d.Samples.end())
        return ::testing::AssertionFailure() << "captured sample " << (mismatch.first - d.Samples.begin())
                                             << " differs from the file (" << *mismatch.second << " vs " << *mismatch.first << ")";
    // The capture may be longer than the file, as playback can be filled up with silence, but
    // whatever follows the file's samples must be zero.
    const auto loud = std::find_if(capture.Samples.begin() + static_cast<long>(d.Samples.size()), capture.Samples.end(),
                                   [](short s) { return s != 0; });
    if (loud != capture.Samples.end())
        return ::testing::AssertionFailure() << "sound after the end of the file at sample " << (loud - capture.Samples.begin());
    return ::testing::AssertionSuccess();
}

// Finds the onsets of blows by sudden rises in high-frequency energy and gives each as the start
// of its 5 ms block. At 48000 Hz a block is 240 frames, so a strike in block 100 is reported at
// 0.5 s. A rate below 200 Hz leaves no whole frame for a block and gives no strikes.
std::vector<double> StrikeTimes(const std::vector<short>& samples, int channels, int rate)
{
    std::vector<double> times;
    if (channels < 1 || rate < 1) return times;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t block = static_cast<size_t>(rate) / 200; // 5 ms
    if (block == 0) return times;
    // High-frequency energy per block: the first difference of the mixed signal.
    std::vector<double> energy;
    // Carried from block to block, so that a block's first difference is not a false jump from
    // zero.
    double previous = 0.0;
    for (size_t b = 0; b + block <= frames; b += block) {
        double e = 0.0;
        for (size_t i = b; i < b + block; ++i) {
            double mixed = 0.0;
            for (int c = 0; c < channels; ++c) mixed += samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            mixed /= channels * 32768.0;
            const double d = mixed - previous;
            previous = mixed;
            e += d * d;
        }
        energy.push_back(e);
    }
    const double peak = energy.empty() ? 0.0 : *std::max_element(energy.begin(), energy.end());
    const size_t refractory = 20; // 100 ms: one blow is one strike
    size_t lastStrike = 0;
    bool any = false;
    for (size_t b = 0; b < energy.size(); ++b) {
        // The louder of the two blocks before is the measure, so an onset that spreads over a
        // block boundary is still compared with what came before it, and a short dip in the
        // ringing does not look like a new blow.
        const double before = std::max(b >= 1 ? energy[b - 1] : 0.0, b >= 2 ? energy[b - 2] : 0.0);
        // A strike needs more than 5% of the loudest block, which keeps out faint noise, and more
        // than four times the energy before it. In pure silence the peak is 0 and nothing passes.
        // The flag lets a first strike fall within the first 20 blocks, where the distance from
        // lastStrike's starting 0 would reject it.
        if (energy[b] > 0.05 * peak && energy[b] > 4.0 * before && (!any || b - lastStrike >= refractory)) {
            times.push_back(static_cast<double>(b * block) / rate);
            lastStrike = b;
            any = true;
        }
    }
    return times;
}

// Gives the amplitude of one frequency in a stretch of mono sound by correlating it with a cosine
// and a sine. A sine of amplitude 0.5 at that frequency gives about 0.5. A stretch that runs past
// the end gives 0.
double LevelAt(const std::vector<short>& samples, int rate, double frequency, double fromSeconds, double seconds)
{
    const size_t first = static_cast<size_t>(fromSeconds * rate);
    const size_t n = static_cast<size_t>(seconds * rate);
    if (first + n > samples.size() || n < 2) return 0.0;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // A Hann window fades both ends to zero, so a tone that does not fit the stretch in whole
        // periods leaks less into other frequencies.
        const double w = 0.5 - 0.5 * std::cos(2 * Pi * static_cast<double>(i) / static_cast<double>(n - 1));
        const double x = samples[first + i] / 32768.0 * w;
        const double phase = 2 * Pi * frequency * static_cast<double>(i) / rate;
        re += x * std::cos(phase);
        im -= x * std::sin(phase);
        windowSum += w;
    }
    // A real sine puts half its amplitude at the negative frequency, hence the 2; dividing by the
    // window's sum undoes its loss of level.
    return 2.0 * std::sqrt(re * re + im * im) / windowSum;
}

// The same measure as LevelAt for a row of frequencies: 400 to 410 in steps of 5 gives three
// levels, for 400, 405 and 410. The samples are windowed once for all of them. A step of 0 or less
// returns nothing, as the loop would not end.
std::vector<double> LevelsFrom(const std::vector<short>& samples, int rate, double fromSeconds, double seconds,
                               double fLow, double fHigh, double step)
{
    std::vector<double> levels;
    const size_t first = static_cast<size_t>(fromSeconds * rate);
    const size_t n = static_cast<size_t>(seconds * rate);
    if (first + n > samples.size() || n < 2 || step <= 0) return levels;
    std::vector<double> windowed(n);
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * Pi * static_cast<double>(i) / static_cast<double>(n - 1));
        windowed[i] = samples[first + i] / 32768.0 * w;
        windowSum += w;
    }
    // Goertzel: one multiply per sample and frequency.
    for (double f = fLow; f <= fHigh; f += step) {
        const double coeff = 2.0 * std::cos(2 * Pi * f / rate);
        double s1 = 0.0, s2 = 0.0;
        for (double x : windowed) {
            const double s0 = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        // Rounding can leave a tiny negative power where the tone is absent, and its root would be
        // NaN.
        levels.push_back(2.0 * std::sqrt(std::max(power, 0.0)) / windowSum);
    }
    return levels;
}

// The script looks for this marker every 10 ms. There is only one, so removing it frees every held
// playback.
void HoldSoundOutput(bool hold)
{
    const QString marker = SinkRoot()->path() + QStringLiteral("/hold");
    if (hold)
        WriteText(marker, QByteArray());
    else
        QFile::remove(marker);
}

// True only once a playback has reached the script's wait, not as soon as the hold is set; a test
// can wait for this to know that a sound is really stuck.
bool SoundOutputIsHeld() { return QFile::exists(SinkRoot()->path() + QStringLiteral("/waiting")); }

// Sets the hold before the thread starts, so that even a very short limit cannot remove the marker
// before it exists. The thread ends the hold after the limit, so a player blocked on the pipe
// cannot hang the test for good. Its predicate also covers a Release that comes before the wait
// begins.
ScopedSoundHold::ScopedSoundHold(int limitMilliseconds)
{
    HoldSoundOutput(true);
    Watchdog = std::thread([this, limitMilliseconds] {
        std::unique_lock<std::mutex> lock(Lock);
        Changed.wait_for(lock, std::chrono::milliseconds(limitMilliseconds), [this] { return Done; });
        Done = true;
        HoldSoundOutput(false);
    });
}

// Release wakes the thread, so join does not wait out the limit; the join keeps the mutex and the
// condition alive until the thread is done with them.
ScopedSoundHold::~ScopedSoundHold()
{
    Release();
    Watchdog.join();
}

void ScopedSoundHold::Release()
{
    {
        // The flag and the marker change under one lock, here and in the thread, so Released never
        // tells of an end that is still under way. A second call changes nothing.
        std::lock_guard<std::mutex> lock(Lock);
        Done = true;
        HoldSoundOutput(false);
    }
    Changed.notify_all();
}

bool ScopedSoundHold::Released() const
{
    std::lock_guard<std::mutex> lock(Lock);
    return Done;
}

// Tests the condition before the time, so it is tried once even with a limit of 0 and once more
// after the last round of events. If it holds at the start, no events are processed.
bool ProcessEventsUntil(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() >= milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is pending; the pause keeps the loop from
        // taking a whole core and lets other threads and processes run.
        QThread::msleep(1);
    }
    return true;
}
