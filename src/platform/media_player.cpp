#include "platform/media_player.h"

#include "platform/error_report.h"

#include <QFile>
#include <QFileInfo>

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// ALSA writes its own diagnostics to stderr; the player reports failures itself.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&QuietAlsa); });
}

QString AlsaText(int err) { return QString::fromLocal8Bit(snd_strerror(err)); }

// 1.0 is full scale; 16-bit samples of a file come back unchanged.
short ToSample16(float v)
{
    const float scaled = std::nearbyint(v * 32768.0f);
    return static_cast<short>(std::clamp(scaled, -32768.0f, 32767.0f));
}

constexpr sf_count_t ChunkFrames = 4096;
constexpr unsigned int LatencyMicroseconds = 200000;

} // namespace

struct TMediaPlayer::TStream {
    SNDFILE* Sound = nullptr;
    SF_INFO Info{};
    snd_pcm_t* Pcm = nullptr;
    ~TStream()
    {
        if (Pcm) snd_pcm_close(Pcm);
        if (Sound) sf_close(Sound);
    }
};

TMediaPlayer::TMediaPlayer(QObject* parent) : QObject(parent) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::Open()
{
    Close();
    const QString name = File;
    auto fail = [&name](const QString& reason) {
        return EPlatformError(QStringLiteral("Cannot open sound file \"%1\": %2").arg(name, reason));
    };
    if (name.isEmpty()) throw fail(QStringLiteral("no file name given"));
    const QFileInfo info(name);
    if (!info.exists()) throw fail(QStringLiteral("file not found"));
    if (info.isDir()) throw fail(QStringLiteral("this is a folder, not a sound file"));
    {
        QFile probe(name);
        if (!probe.open(QIODevice::ReadOnly)) throw fail(QStringLiteral("file cannot be read (%1)").arg(probe.errorString()));
    }

    auto stream = std::make_unique<TStream>();
    stream->Sound = sf_open(QFile::encodeName(name).constData(), SFM_READ, &stream->Info);
    if (!stream->Sound)
        throw fail(QStringLiteral("not a sound file (%1)").arg(QString::fromLocal8Bit(sf_strerror(nullptr))));
    if (stream->Info.channels < 1 || stream->Info.samplerate < 1)
        throw fail(QStringLiteral("not a sound file (no channels or no sample rate)"));

    SilenceAlsaOnce();
    const QByteArray device = Device.toLocal8Bit();
    // Opened without waiting: a device held by another program is reported, not waited for.
    int err = snd_pcm_open(&stream->Pcm, device.constData(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (err < 0) {
        stream->Pcm = nullptr;
        throw ENoSoundOutput(QStringLiteral("no sound output: the sound device \"%1\" cannot be opened (%2)")
                                 .arg(Device, AlsaText(err)));
    }
    err = snd_pcm_nonblock(stream->Pcm, 0);
    if (err >= 0)
        err = snd_pcm_set_params(stream->Pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                                 static_cast<unsigned int>(stream->Info.channels),
                                 static_cast<unsigned int>(stream->Info.samplerate), 1, LatencyMicroseconds);
    if (err < 0)
        throw ENoSoundOutput(QStringLiteral("no sound output: the sound device \"%1\" cannot play %2 Hz, %3 channel(s) (%4)")
                                 .arg(Device)
                                 .arg(stream->Info.samplerate)
                                 .arg(stream->Info.channels)
                                 .arg(AlsaText(err)));
    Stream = std::move(stream);
}

void TMediaPlayer::Play(std::stop_token stop)
{
    if (!Stream) throw EPlatformError(QStringLiteral("Cannot play \"%1\": the player is not open").arg(File));
    auto fail = [this](int err) {
        return EPlatformError(QStringLiteral("Cannot play \"%1\": %2").arg(File, AlsaText(err)));
    };
    TStream& s = *Stream;
    // Every play starts at the beginning of the file.
    if (sf_seek(s.Sound, 0, SEEK_SET) < 0)
        throw EPlatformError(QStringLiteral("Cannot play \"%1\": %2").arg(File, QString::fromLocal8Bit(sf_strerror(s.Sound))));
    int err = snd_pcm_prepare(s.Pcm);
    if (err < 0) throw fail(err);

    const int channels = s.Info.channels;
    std::vector<float> decoded(static_cast<size_t>(ChunkFrames * channels));
    std::vector<short> buffer(decoded.size());
    for (;;) {
        if (stop.stop_requested()) {
            // Cut off: what the device still holds is dropped rather than played out.
            snd_pcm_drop(s.Pcm);
            return;
        }
        // Decoded as full-scale -1..1 whatever the file holds (integer or floating-point
        // samples), then sent as 16-bit samples.
        const sf_count_t got = sf_readf_float(s.Sound, decoded.data(), ChunkFrames);
        if (got <= 0) break;
        for (size_t i = 0; i < static_cast<size_t>(got * channels); ++i) buffer[i] = ToSample16(decoded[i]);
        const short* p = buffer.data();
        snd_pcm_uframes_t left = static_cast<snd_pcm_uframes_t>(got);
        while (left > 0) {
            snd_pcm_sframes_t written = snd_pcm_writei(s.Pcm, p, left);
            if (written == -EAGAIN) continue;
            if (written < 0) {
                // An underrun or a suspend is recovered from; anything else ends the playing.
                const int rec = snd_pcm_recover(s.Pcm, static_cast<int>(written), 1);
                if (rec < 0) throw fail(rec);
                continue;
            }
            p += written * channels;
            left -= static_cast<snd_pcm_uframes_t>(written);
        }
    }
    // Return only when the last sample has been played.
    err = snd_pcm_drain(s.Pcm);
    if (err < 0) throw fail(err);
}

void TMediaPlayer::Close() { Stream.reset(); }

namespace {
// The file is opened afresh, played to its end and closed again, also when playing fails,
// so the sound device is never left held.
void PlayOnce(TMediaPlayer& player, std::stop_token stop)
{
    player.Open();
    try {
        player.SetWait(true);
        player.Play(stop);
    } catch (...) {
        player.Close();
        throw;
    }
    player.Close();
}
} // namespace

TSoundSequence::TSoundSequence(QObject* parent) : QObject(parent) {}

TSoundSequence::~TSoundSequence()
{
    Stop();
    if (Worker.joinable()) Worker.join();
}

bool TSoundSequence::Start(QList<TMediaPlayer*> players, FinishedHandler finished)
{
    if (Busy) return false;
    // The thread of the list before has handed over its end already and is returning.
    if (Worker.joinable()) Worker.join();
    Worker = std::jthread([this, players = std::move(players), finished = std::move(finished)](std::stop_token stop) {
        Run(players, finished, stop);
    });
    Busy = true;
    return true;
}

void TSoundSequence::Stop() { Worker.request_stop(); }

void TSoundSequence::Run(const QList<TMediaPlayer*>& players, const FinishedHandler& finished, std::stop_token stop)
{
    std::exception_ptr failure;
    try {
        for (TMediaPlayer* player : players) {
            if (stop.stop_requested()) break;
            PlayOnce(*player, stop);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The end is told on this object's thread; a sequence destroyed before that drops it.
    QMetaObject::invokeMethod(
        this,
        [this, failure, finished] {
            Busy = false;
            if (finished) finished(failure);
        },
        Qt::QueuedConnection);
}
