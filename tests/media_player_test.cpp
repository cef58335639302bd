// The wave player through the real ALSA path into a file sink.
#include "platform/error_report.h"
#include "platform/media_player.h"
#include "support/bell_sound_sink.h"
#include "support/file_rights.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <alsa/asoundlib.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SoundSinkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallSoundSink(); }
};
[[maybe_unused]] const auto* const SinkEnvironment = ::testing::AddGlobalTestEnvironment(new SoundSinkEnvironment);

class MediaPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSoundSink();
        ClearCapturedSound();
    }
    // A sound file of two tone bursts in the program folder.
    QString MakeTone(const QString& name, int rate, int channels, int format) const
    {
        std::vector<double> mono = ToneBursts(rate, 880.0, {0.05, 0.40}, 0.8);
        std::vector<double> interleaved;
        for (double v : mono)
            for (int c = 0; c < channels; ++c) interleaved.push_back(c == 0 ? v : 0.5 * v);
        EXPECT_TRUE(WriteSoundFile(Folder.Path(name), rate, channels, format, interleaved));
        return Folder.Path(name);
    }
    static QString OpenError(TMediaPlayer& player)
    {
        try {
            player.Open();
        } catch (const EPlatformError& e) {
            return e.Message;
        }
        return QString();
    }
    TempAppFolder Folder;
};

TEST_F(MediaPlayerTest, PlaysEachFormatFromStartToEndAsOneCapture)
{
    struct Case {
        const char* What;
        int Rate;
        int Channels;
        int Format;
        bool BareName;
    };
    const Case cases[] = {
        {"16-bit mono, bare name", 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, true},
        {"16-bit stereo 48 kHz, full path", 48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16, false},
        {"float mono 22.05 kHz", 22050, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, true},
        {"8-bit stereo 8 kHz", 8000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_U8, true},
        {"24-bit mono 32 kHz", 32000, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_24, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearCapturedSound();
        const QString name = QStringLiteral("tone.wav");
        const QString path = MakeTone(name, c.Rate, c.Channels, c.Format);
        TMediaPlayer player;
        player.SetFileName(c.BareName ? name : path);
        player.Open();
        EXPECT_TRUE(player.IsOpen());
        player.SetWait(true);
        player.Play();
        player.Close();
        EXPECT_FALSE(player.IsOpen());

        const QList<CapturedSound> captured = CapturedSounds();
        ASSERT_EQ(captured.size(), 1);
        EXPECT_TRUE(CaptureIsFile(captured[0], path));
        // The tone peaks at half of full scale in the file, and so it sounds.
        short peak = 0;
        for (short v : captured[0].Samples) peak = std::max<short>(peak, static_cast<short>(std::abs(v)));
        EXPECT_NEAR(peak, 16384, 16384 * 0.03);
        const std::vector<double> strikes = StrikeTimes(captured[0].Samples, captured[0].Channels, captured[0].Rate);
        ASSERT_EQ(strikes.size(), 2u);
        EXPECT_NEAR(strikes[0], 0.05, 0.011);
        EXPECT_NEAR(strikes[1], 0.40, 0.011);
    }
}

TEST_F(MediaPlayerTest, OpenNamesTheFileAndTheReasonWhenItCannotBeUsed)
{
    struct Case {
        const char* What;
        QString FileName;
        std::function<void(const TempAppFolder&)> Prepare;
        QString Reason;
    };
    const QByteArray truncatedHeader("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    const Case cases[] = {
        {"missing", QStringLiteral("nothing.wav"), [](const TempAppFolder&) {}, QStringLiteral("file not found")},
        {"empty name", QString(), [](const TempAppFolder&) {}, QStringLiteral("no file name given")},
        {"a folder", QStringLiteral("sounds"), [](const TempAppFolder& f) { QDir(f.Path()).mkdir(QStringLiteral("sounds")); },
         QStringLiteral("folder")},
        {"text", QStringLiteral("notes.wav"), [](const TempAppFolder& f) { f.Write(QStringLiteral("notes.wav"), "eight bells\r\n"); },
         QStringLiteral("not a sound file")},
        {"header only", QStringLiteral("cut.wav"), [&](const TempAppFolder& f) { f.Write(QStringLiteral("cut.wav"), truncatedHeader); },
         QStringLiteral("not a sound file")},
        {"empty file", QStringLiteral("empty.wav"), [](const TempAppFolder& f) { f.Write(QStringLiteral("empty.wav"), QByteArray()); },
         QStringLiteral("not a sound file")},
        {"bare name of a file in another folder", QStringLiteral("elsewhere.wav"),
         [](const TempAppFolder& f) {
             QDir(f.Path()).mkdir(QStringLiteral("sub"));
             QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/bell.wav"), f.Path(QStringLiteral("sub/elsewhere.wav")));
         },
         QStringLiteral("file not found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ClearCapturedSound();
        c.Prepare(Folder);
        TMediaPlayer player;
        player.SetFileName(c.FileName);
        const QString message = OpenError(player);
        EXPECT_TRUE(message.contains(QLatin1Char('"') + c.FileName + QLatin1Char('"'))) << message.toStdString();
        EXPECT_TRUE(message.contains(c.Reason)) << message.toStdString();
        EXPECT_FALSE(player.IsOpen());
        EXPECT_THROW(player.Play(), EPlatformError);
        EXPECT_TRUE(CapturedSounds().isEmpty()) << "the device was opened";
    }
}

TEST_F(MediaPlayerTest, AFileThatCannotBeReadIsReportedAsSuch)
{
    const QString path = MakeTone(QStringLiteral("locked.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SetMode(path, 0);
    WithoutFileOverride rights;
    ASSERT_TRUE(rights.Active());
    TMediaPlayer player;
    player.SetFileName(path);
    const QString message = OpenError(player);
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be read"))) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
}

TEST_F(MediaPlayerTest, NoSoundDeviceSaysSoAndThePlayerCanBeUsedAgain)
{
    MakeTone(QStringLiteral("tone.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    TMediaPlayer player;
    player.SetFileName(QStringLiteral("tone.wav"));
    player.SetDeviceName(QStringLiteral("kurslyn_no_such_device"));
    EXPECT_THROW(player.Open(), ENoSoundOutput);
    const QString message = OpenError(player);
    EXPECT_TRUE(message.startsWith(QStringLiteral("no sound output: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("kurslyn_no_such_device"))) << message.toStdString();
    EXPECT_FALSE(player.IsOpen());

    player.SetDeviceName(QStringLiteral("default"));
    player.Open();
    player.Play();
    player.Close();
    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 1);
    EXPECT_TRUE(CaptureIsFile(captured[0], Folder.Path(QStringLiteral("tone.wav"))));
}

TEST_F(MediaPlayerTest, ADefaultDeviceWithoutASoundCardSaysSo)
{
    // A machine whose default device is a sound card that is not there. ALSA's configuration
    // is per process, so this runs in a child that reads a configuration of its own.
    const QString path = MakeTone(QStringLiteral("tone.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    QDir(Folder.Path()).mkpath(QStringLiteral("nocard/alsa"));
    Folder.Write(QStringLiteral("nocard/alsa/asoundrc"), "pcm.!default { type hw card 31 device 0 }\n");
    const QByteArray config = QFile::encodeName(Folder.Path(QStringLiteral("nocard")));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
        snd_config_update_free_global();
        TMediaPlayer player;
        player.SetFileName(path);
        const QString message = OpenError(player);
        const bool said = message.startsWith(QStringLiteral("no sound output: the sound device \"default\" cannot be opened"));
        ::_exit(said && !player.IsOpen() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(CapturedSounds().isEmpty());
}

TEST_F(MediaPlayerTest, EachOpenIsOneUseOfTheDeviceAndEachPlayStartsAtTheBeginning)
{
    const QString path = MakeTone(QStringLiteral("tone.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const DecodedSound file = DecodeSoundFile(path);
    ASSERT_TRUE(file.Ok);
    TMediaPlayer player;
    player.SetFileName(path);

    // Played twice within one open: the file twice, one after the other.
    player.Open();
    player.Play();
    player.Play();
    player.Close();
    player.Close(); // closing a closed player does nothing

    // Opened twice: the first open is closed by the second, unplayed.
    player.Open();
    player.Open();
    player.Play();
    player.Close();

    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 3);
    std::vector<short> twice = file.Samples;
    twice.insert(twice.end(), file.Samples.begin(), file.Samples.end());
    ASSERT_GE(captured[0].Samples.size(), twice.size());
    EXPECT_TRUE(std::equal(twice.begin(), twice.end(), captured[0].Samples.begin()));
    EXPECT_EQ(StrikeTimes(captured[0].Samples, 1, 44100).size(), 4u);
    EXPECT_TRUE(captured[1].Samples.empty());
    EXPECT_TRUE(CaptureIsFile(captured[2], path));
}

TEST_F(MediaPlayerTest, PlayWithoutOpenIsAnErrorNamingTheFile)
{
    TMediaPlayer player;
    player.SetFileName(QStringLiteral("bell.wav"));
    try {
        player.Play();
        ADD_FAILURE() << "Play without Open did not fail";
    } catch (const EPlatformError& e) {
        EXPECT_TRUE(e.Message.contains(QStringLiteral("\"bell.wav\""))) << e.Message.toStdString();
    }
    EXPECT_TRUE(CapturedSounds().isEmpty());
}

// ---- Playing in the background ---------------------------------------------------------

// What a sequence's end handler was given, and on which thread.
struct SequenceEnd {
    bool Ended = false;
    std::exception_ptr Failure;
    QThread* Thread = nullptr;
    TSoundSequence::FinishedHandler Handler()
    {
        return [this](std::exception_ptr failure) {
            Ended = true;
            Failure = failure;
            Thread = QThread::currentThread();
        };
    }
    QString Message() const
    {
        try {
            if (Failure) std::rethrow_exception(Failure);
        } catch (const EPlatformError& e) {
            return e.Message;
        }
        return QString();
    }
};

TEST_F(MediaPlayerTest, ASequencePlaysItsPlayersInOrderWhileEventsGoOn)
{
    const QString first = MakeTone(QStringLiteral("first.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const QString second = MakeTone(QStringLiteral("second.wav"), 48000, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    TMediaPlayer a, b;
    a.SetFileName(first);
    b.SetFileName(second);
    TSoundSequence sequence;
    SequenceEnd end;
    ScopedSoundHold hold;
    ASSERT_TRUE(sequence.Start({&a, &b, &a}, end.Handler()));
    EXPECT_TRUE(sequence.Playing());
    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    ASSERT_TRUE(ProcessEventsUntil([&] { return timerRan && SoundOutputIsHeld(); }));
    // One list at a time: a second one is refused, not queued.
    EXPECT_FALSE(sequence.Start({&b}, end.Handler()));
    EXPECT_FALSE(end.Ended);

    hold.Release();
    ASSERT_TRUE(ProcessEventsUntil([&] { return end.Ended; }));
    EXPECT_FALSE(sequence.Playing());
    EXPECT_EQ(end.Thread, QCoreApplication::instance()->thread());
    EXPECT_FALSE(end.Failure) << end.Message().toStdString();
    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 3);
    EXPECT_TRUE(CaptureIsFile(captured[0], first));
    EXPECT_TRUE(CaptureIsFile(captured[1], second));
    EXPECT_TRUE(CaptureIsFile(captured[2], first));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_FALSE(b.IsOpen());
}

TEST_F(MediaPlayerTest, TheFirstErrorEndsTheSequenceAndIsHandedToItsThread)
{
    const QString tone = MakeTone(QStringLiteral("tone.wav"), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const struct {
        const char* What;
        QString File;
        QString Device;
        QString Named;
        bool NoOutput;
    } cases[] = {
        {"missing file", QStringLiteral("gone.wav"), QStringLiteral("default"), QStringLiteral("\"gone.wav\""), false},
        {"no sound device", tone, QStringLiteral("kurslyn_no_such_device"), QStringLiteral("no sound output"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ClearCapturedSound();
        TMediaPlayer good, failing;
        good.SetFileName(tone);
        failing.SetFileName(c.File);
        failing.SetDeviceName(c.Device);
        TSoundSequence sequence;
        SequenceEnd end;
        ASSERT_TRUE(sequence.Start({&good, &failing, &good}, end.Handler()));
        ASSERT_TRUE(ProcessEventsUntil([&] { return end.Ended; }));
        EXPECT_EQ(end.Thread, QCoreApplication::instance()->thread());
        EXPECT_TRUE(end.Message().contains(c.Named)) << end.Message().toStdString();
        bool noOutput = false;
        try {
            std::rethrow_exception(end.Failure);
        } catch (const ENoSoundOutput&) {
            noOutput = true;
        } catch (...) {
        }
        EXPECT_EQ(noOutput, c.NoOutput);
        ASSERT_EQ(CapturedSounds().size(), 1);
        EXPECT_TRUE(CaptureIsFile(CapturedSounds()[0], tone));
        EXPECT_FALSE(failing.IsOpen());
    }
}

TEST_F(MediaPlayerTest, AStopCutsTheSoundOffAndSkipsTheRestOfTheSequence)
{
    // Five seconds of sound: far more than the held output takes before playing blocks.
    const QString path = Folder.Path(QStringLiteral("long.wav"));
    ASSERT_TRUE(WriteSoundFile(path, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ToneBursts(44100, 440.0, {0.0, 2.5}, 5.0)));
    TMediaPlayer player;
    player.SetFileName(path);
    TSoundSequence sequence;
    SequenceEnd end;
    {
        ScopedSoundHold hold;
        ASSERT_TRUE(sequence.Start({&player, &player, &player}, end.Handler()));
        ASSERT_TRUE(ProcessEventsUntil(&SoundOutputIsHeld));
        sequence.Stop();
    }
    ASSERT_TRUE(ProcessEventsUntil([&] { return end.Ended; }));
    EXPECT_FALSE(end.Failure) << end.Message().toStdString();
    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 1);
    EXPECT_LT(captured[0].Samples.size(), DecodeSoundFile(path).Samples.size());
    EXPECT_FALSE(player.IsOpen());
}

} // namespace
