// The ship's bell: the bell rule as tables, the ringing decision, and the strokes played
// through the real ALSA path into a file sink, checked by the captured sound.
#include "core/bell_clock.h"
#include "platform/media_player.h"
#include "ui/controls/memo.h"
#include "ui/bell/bell_player.h"
#include "ui/instrument/stale_display.h"
#include "support/bell_sound_sink.h"
#include "support/gps_feed.h"
#include "support/test_support.h"

#include "sources/comport.h"
#include "sources/receiver.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>

namespace {

class SoundSinkEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallSoundSink(); }
};
[[maybe_unused]] const auto* const SinkEnvironment = ::testing::AddGlobalTestEnvironment(new SoundSinkEnvironment);

int StrikesAt(const QString& time) { return BellStrikesAt(time); }

// ---- The bell rule ---------------------------------------------------------------------

TEST(BellRule, EveryFullAndHalfHourHasTheCountOfTheWatchTable)
{
    const std::map<int, QStringList> watch = {
        {1, {"00:30", "04:30", "08:30", "12:30", "16:30", "20:30"}},
        {2, {"01:00", "05:00", "09:00", "13:00", "17:00", "21:00"}},
        {3, {"01:30", "05:30", "09:30", "13:30", "17:30", "21:30"}},
        {4, {"02:00", "06:00", "10:00", "14:00", "18:00", "22:00"}},
        {5, {"02:30", "06:30", "10:30", "14:30", "18:30", "22:30"}},
        {6, {"03:00", "07:00", "11:00", "15:00", "19:00", "23:00"}},
        {7, {"03:30", "07:30", "11:30", "15:30", "19:30", "23:30"}},
        {8, {"00:00", "04:00", "08:00", "12:00", "16:00", "20:00"}},
    };
    std::set<QString> windows;
    for (const auto& [count, starts] : watch) {
        for (const QString& start : starts) {
            windows.insert(start);
            for (const char* inside : {":00", ":01", ":03", ":04", ":04.7", ":04.999", ":02 PM", ":00Z"})
                EXPECT_EQ(StrikesAt(start + QLatin1String(inside)), count) << (start + QLatin1String(inside)).toStdString();
            for (const char* outside : {":05", ":05.0", ":06", ":10", ":59", ":0", ":"})
                EXPECT_EQ(StrikesAt(start + QLatin1String(outside)), -1) << (start + QLatin1String(outside)).toStdString();
        }
    }
    EXPECT_EQ(windows.size(), 48u);
}

TEST(BellRule, TimeTextsOfAnyForm)
{
    const struct {
        const char* Time;
        int Count;
    } cases[] = {
        {"00:30:00", 1},    {"00:30:04", 1},      {"00:30:04.7", 1},  {"00:30:05", -1},  {"00:29:59", -1},
        {"08:00:02", 8},    {"23:30:04", 7},      {"", -1},           {"4:30:00", -1},   {"01:00:02 PM", 2},
        {"12:00:00", 8},    {"24:00:00", -1},     {"00:00:00", 8},    {"23:59:59", -1},  {" 00:30:00", -1},
        {"00:30:0", -1},    {"00:30:0/", -1},     {"00:30:0a", -1},   {"00:30:04a", 1},  {"00:30", -1},
        {"0:30:00", -1},    {"00-30-00", -1},     {"00:15:00", -1},   {"13:30:03", 3},   {"01:30:02 PM", 3},
        {"\xC3\x98" "0:30:00", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(StrikesAt(QString::fromUtf8(c.Time)), c.Count) << c.Time;
}

TEST(BellRule, OnlyTheFirstFiveSecondsOfEachFullAndHalfHourBelongToABell)
{
    std::map<int, int> secondsPerCount;
    for (int h = 0; h < 24; ++h)
        for (int m = 0; m < 60; ++m)
            for (int s = 0; s < 60; ++s) {
                const QString t = QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
                const int count = StrikesAt(t);
                const bool window = (m == 0 || m == 30) && s < 5;
                ASSERT_EQ(count != -1, window) << t.toStdString();
                if (window) ++secondsPerCount[count];
            }
    // Six windows of five seconds for each of the eight counts.
    ASSERT_EQ(secondsPerCount.size(), 8u);
    for (const auto& [count, seconds] : secondsPerCount) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 8);
        EXPECT_EQ(seconds, 30) << count;
    }
}

// ---- Ringing and playing ------------------------------------------------------------------

// Records the enabled states a button passes through.
class EnabledLog : public QObject {
public:
    explicit EnabledLog(QWidget* w) : Watched(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == Watched && e->type() == QEvent::EnabledChange) States.push_back(Watched->isEnabled());
        return false;
    }
    QWidget* Watched;
    std::vector<bool> States;
};

class ShipBellTest : public FormTest {
protected:
    void SetUp() override
    {
        InstallSoundSink();
        ClearCapturedSound();
        // Test sounds that tell themselves apart: one blow, and two blows of another pitch.
        ASSERT_TRUE(WriteSoundFile(Folder.Path(QStringLiteral("single.wav")), 44100, 1, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                   ToneBursts(44100, 1175.0, {0.02}, 0.3)));
        ASSERT_TRUE(WriteSoundFile(Folder.Path(QStringLiteral("double.wav")), 44100, 2, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                                   Stereo(ToneBursts(44100, 660.0, {0.02, 0.35}, 0.6))));
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[BELLS]\r\n"
                                                    "1BELLSOUNDFILE=single.wav\r\n"
                                                    "2BELLSOUNDFILE=double.wav\r\n"
                                                    "SHIPBELL=ENABLED\r\n");
        MakeForm();
        Errors.Messages.clear();
        ClearCapturedSound();
    }
    static std::vector<double> Stereo(const std::vector<double>& mono)
    {
        std::vector<double> out;
        for (double v : mono) out.insert(out.end(), {v, 0.6 * v});
        return out;
    }
    // One instrument frame's call, guarded as the received-characters event is; the strokes
    // it starts sound on while events run.
    void StartFrame(const QString& time)
    {
        Errors.Report.RunGuarded([&] { Form->Bell().TimeShown(time); });
    }
    // The bell's end (or failure) handled, within seconds.
    ::testing::AssertionResult WaitForBell() const
    {
        if (ProcessEventsUntil([this] { return !Form->Bell().Sounding(); })) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the bell is still sounding";
    }
    // A frame, and events run until what it rang has ended: frames come seconds apart.
    void Frame(const QString& time)
    {
        StartFrame(time);
        EXPECT_TRUE(WaitForBell()) << time.toStdString();
    }
    // What was heard, stroke by stroke: which file each capture is, and the blows in it.
    QStringList Heard(int* blows = nullptr) const
    {
        QStringList names;
        int total = 0;
        for (const CapturedSound& c : CapturedSounds()) {
            if (CaptureIsFile(c, Folder.Path(QStringLiteral("double.wav"))))
                names << QStringLiteral("double");
            else if (CaptureIsFile(c, Folder.Path(QStringLiteral("single.wav"))))
                names << QStringLiteral("single");
            else
                names << QStringLiteral("unknown sound");
            total += static_cast<int>(StrikeTimes(c.Samples, c.Channels, c.Rate).size());
        }
        if (blows) *blows = total;
        return names;
    }
    QString StoredShipBell() const
    {
        return IniReadString(SettingsFile(), QStringLiteral("BELLS"), QStringLiteral("SHIPBELL"), QStringLiteral("?"));
    }
};

TEST_F(ShipBellTest, EachCountPlaysItsDoubleStrokesFirstThenItsSingleStroke)
{
    const struct {
        const char* Time;
        int Count;
        int Doubles;
        int Singles;
    } cases[] = {
        {"00:30:00", 1, 0, 1}, {"01:00:01", 2, 1, 0}, {"01:30:02", 3, 1, 1}, {"02:00:03", 4, 2, 0},
        {"02:30:04", 5, 2, 1}, {"03:00:00", 6, 3, 0}, {"15:30:01.5", 7, 3, 1}, {"20:00:02 PM", 8, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Time);
        ClearCapturedSound();
        Form->Bell().SetLastBell(0);
        Frame(QString::fromLatin1(c.Time));
        QStringList expected;
        for (int i = 0; i < c.Doubles; ++i) expected << QStringLiteral("double");
        for (int i = 0; i < c.Singles; ++i) expected << QStringLiteral("single");
        int blows = 0;
        EXPECT_EQ(Heard(&blows), expected);
        EXPECT_EQ(blows, c.Count);
        EXPECT_EQ(Form->Bell().LastBell(), c.Count);
        EXPECT_TRUE(Form->Controls().BtnSoundTest->isEnabled());
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShipBellTest, ThreeBellsOfTheShippedSoundsAreOneDoubleThenOneSingleStroke)
{
    for (const char* name : {"bell.wav", "bell-bell.wav"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/") + QLatin1String(name), Folder.Path(QLatin1String(name))));
    Form->Bell().SingleStroke().SetFileName(QStringLiteral("bell.wav"));
    Form->Bell().DoubleStroke().SetFileName(QStringLiteral("bell-bell.wav"));
    Frame(QStringLiteral("05:30:02"));
    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 2);
    EXPECT_TRUE(CaptureIsFile(captured[0], Folder.Path(QStringLiteral("bell-bell.wav"))));
    EXPECT_TRUE(CaptureIsFile(captured[1], Folder.Path(QStringLiteral("bell.wav"))));
    EXPECT_EQ(StrikeTimes(captured[0].Samples, captured[0].Channels, captured[0].Rate).size(), 2u);
    EXPECT_EQ(StrikeTimes(captured[1].Samples, captured[1].Channels, captured[1].Rate).size(), 1u);
    EXPECT_EQ(Form->Bell().LastBell(), 3);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShipBellTest, OnlyTheFirstFrameOfAWindowRingsAndTheSameCountDoesNotRingAgain)
{
    const struct {
        const char* Time;
        QStringList Heard;
        int LastBell;
    } frames[] = {
        {"00:29:59", {}, 0},
        {"00:30:00", {"single"}, 1},
        {"00:30:01", {}, 1},
        {"00:30:04.9", {}, 1},
        {"00:30:05", {}, 1},
        {"01:00:03", {"double"}, 2},
        {"01:00:04", {}, 2},
        {"04:30:00", {"single"}, 1},   // another bell in between: rings
        {"08:30:00", {}, 1},           // no frame in any window between: the same count stays silent
        {"09:00:02", {"double"}, 2},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.Time);
        ClearCapturedSound();
        Frame(QString::fromLatin1(f.Time));
        EXPECT_EQ(Heard(), f.Heard);
        EXPECT_EQ(Form->Bell().LastBell(), f.LastBell);
    }
}

TEST_F(ShipBellTest, WithTheBellOffNothingRingsAndTheLastBellStays)
{
    Form->Controls().CBSkibsUrAktivt->setChecked(false);
    Form->Bell().SetLastBell(5);
    for (const char* time : {"02:30:01", "04:00:00", "00:30:04"}) {
        Frame(QString::fromLatin1(time));
        EXPECT_EQ(Form->Bell().LastBell(), 5) << time;
    }
    EXPECT_TRUE(Heard().isEmpty());
}

TEST_F(ShipBellTest, SwitchingTheBellOnInsideAWindowRingsItsBellAtTheNextFrame)
{
    Frame(QStringLiteral("01:00:00"));
    ASSERT_EQ(Heard(), QStringList{QStringLiteral("double")});
    ClearCapturedSound();
    Form->Controls().CBSkibsUrAktivt->setChecked(false);
    Frame(QStringLiteral("01:00:01"));
    EXPECT_EQ(Form->Bell().LastBell(), 2);
    Form->Controls().CBSkibsUrAktivt->setChecked(true);
    EXPECT_EQ(Form->Bell().LastBell(), 0);
    Frame(QStringLiteral("01:00:02"));
    EXPECT_EQ(Heard(), QStringList{QStringLiteral("double")});
    EXPECT_EQ(Form->Bell().LastBell(), 2);
}

TEST_F(ShipBellTest, AStrokeThatCannotBePlayedShowsTheErrorAndEndsThatBell)
{
    Folder.Write(QStringLiteral("readme.wav"), "This is a text, not a sound.\r\n");
    const struct {
        const char* What;
        QString Double;
        QString Single;
        QStringList Heard; // the strokes before the failing one
        QString Named;
    } cases[] = {
        {"double missing", QStringLiteral("gone.wav"), QStringLiteral("single.wav"), {}, QStringLiteral("gone.wav")},
        {"single missing", QStringLiteral("double.wav"), QStringLiteral("gone.wav"), {QStringLiteral("double")}, QStringLiteral("gone.wav")},
        {"double not a sound", QStringLiteral("readme.wav"), QStringLiteral("single.wav"), {}, QStringLiteral("readme.wav")},
        {"single without a name", QStringLiteral("double.wav"), QString(), {QStringLiteral("double")}, QStringLiteral("\"\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ClearCapturedSound();
        Errors.Messages.clear();
        Form->Bell().SetLastBell(2);
        Form->Bell().DoubleStroke().SetFileName(c.Double);
        Form->Bell().SingleStroke().SetFileName(c.Single);
        EnabledLog button(Form->Controls().BtnSoundTest);

        Frame(QStringLiteral("01:30:01")); // three bells: one double, one single
        EXPECT_EQ(Heard(), c.Heard);
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(Errors.Messages[0].contains(c.Named)) << Errors.Messages[0].toStdString();
        EXPECT_EQ(Form->Bell().LastBell(), 3);
        EXPECT_EQ(button.States, (std::vector<bool>{false, true}));
        EXPECT_FALSE(Form->Bell().SingleStroke().IsOpen());
        EXPECT_FALSE(Form->Bell().DoubleStroke().IsOpen());

        // Told once: the next frames of the same window stay silent, even with the files
        // back, since strokes already heard would be heard twice. The next window rings.
        Form->Bell().DoubleStroke().SetFileName(QStringLiteral("double.wav"));
        Form->Bell().SingleStroke().SetFileName(QStringLiteral("single.wav"));
        ClearCapturedSound();
        Frame(QStringLiteral("01:30:02"));
        EXPECT_TRUE(Heard().isEmpty());
        Frame(QStringLiteral("02:00:00"));
        EXPECT_EQ(Heard(), (QStringList{QStringLiteral("double"), QStringLiteral("double")}));
        EXPECT_EQ(Form->Bell().LastBell(), 4);
        EXPECT_EQ(Errors.Messages.size(), 1);
    }
}

TEST_F(ShipBellTest, TheButtonIsDisabledWhilePlayingAndEnabledAfterwards)
{
    EnabledLog button(Form->Controls().BtnSoundTest);
    Frame(QStringLiteral("10:00:00"));
    EXPECT_EQ(Heard().size(), 2);
    EXPECT_EQ(button.States, (std::vector<bool>{false, true}));
}

TEST_F(ShipBellTest, TheSoundTestPlaysThreeBellsOnlyWhileTheBellIsOn)
{
    Form->Bell().SetLastBell(6);
    ASSERT_TRUE(Form->Controls().BtnSoundTest->isEnabled());
    Form->Controls().BtnSoundTest->click();
    ASSERT_TRUE(WaitForBell());
    int blows = 0;
    EXPECT_EQ(Heard(&blows), (QStringList{QStringLiteral("double"), QStringLiteral("single")}));
    EXPECT_EQ(blows, 3);
    EXPECT_EQ(Form->Bell().LastBell(), 6);
    EXPECT_TRUE(Form->Controls().BtnSoundTest->isEnabled());

    ClearCapturedSound();
    Form->Controls().CBSkibsUrAktivt->setChecked(false);
    EXPECT_FALSE(Form->Controls().BtnSoundTest->isEnabled());
    emit Form->Controls().BtnSoundTest->clicked(); // as a click on the disabled button cannot
    EXPECT_TRUE(Heard().isEmpty());
    EXPECT_FALSE(Form->Controls().BtnSoundTest->isEnabled());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShipBellTest, TheBoxStoresItsStateAndShowsTheSettingsAgain)
{
    ASSERT_TRUE(Form->Controls().CBSkibsUrAktivt->isChecked());
    const struct {
        bool Checked;
        const char* Stored;
        bool Button;
    } steps[] = {{false, "DISABLED", false}, {true, "ENABLED", true}, {false, "DISABLED", false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Stored);
        Form->Bell().SetLastBell(4);
        Form->Controls().CBSkibsUrAktivt->setChecked(s.Checked);
        EXPECT_EQ(StoredShipBell(), QLatin1String(s.Stored));
        EXPECT_EQ(Form->Controls().BtnSoundTest->isEnabled(), s.Button);
        EXPECT_EQ(Form->Bell().LastBell(), s.Checked ? 0 : 4);
        EXPECT_TRUE(Form->Controls().MemoINI->Text().contains(QStringLiteral("SHIPBELL=") + QLatin1String(s.Stored)))
            << Form->Controls().MemoINI->Text().toStdString();
        // The settings view shows the file as it now is.
        QStringList fileLines = QString::fromLatin1(Folder.Read(QStringLiteral("Kurslyn.ini"))).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        QStringList memoLines = Form->Controls().MemoINI->Lines();
        fileLines.removeAll(QString());
        memoLines.removeAll(QString());
        EXPECT_EQ(memoLines, fileLines);
    }
    // The other keys of the section are left as they were.
    EXPECT_EQ(IniReadString(SettingsFile(), QStringLiteral("BELLS"), QStringLiteral("1BELLSOUNDFILE"), QString()),
              QStringLiteral("single.wav"));
}

TEST_F(ShipBellTest, SoundFileNamesAreUsedAsStored)
{
    // A full path for the single stroke, a bare name (the current folder) for the double.
    QDir(Folder.Path()).mkdir(QStringLiteral("sounds"));
    ASSERT_TRUE(QFile::copy(Folder.Path(QStringLiteral("single.wav")), Folder.Path(QStringLiteral("sounds/one.wav"))));
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[BELLS]\r\n"
                                                "1BELLSOUNDFILE=" + QFile::encodeName(Folder.Path(QStringLiteral("sounds/one.wav"))) + "\r\n"
                                                "2BELLSOUNDFILE=double.wav\r\n"
                                                "SHIPBELL=ENABLED\r\n");
    MakeForm();
    EXPECT_EQ(Form->Bell().SingleStroke().FileName(), Folder.Path(QStringLiteral("sounds/one.wav")));
    EXPECT_EQ(Form->Bell().DoubleStroke().FileName(), QStringLiteral("double.wav"));
    ClearCapturedSound();
    Frame(QStringLiteral("21:30:00"));
    EXPECT_EQ(Heard(), (QStringList{QStringLiteral("double"), QStringLiteral("single")}));
}

// ---- A failing bell ---------------------------------------------------------------------

// The frames of a five-second window "HH:MM", at a number of fixes a second.
QStringList FramesOfWindow(const char* window, int fixesPerSecond)
{
    QStringList times;
    for (int i = 0; i < 5 * fixesPerSecond; ++i) {
        QString time = QLatin1String(window) + QStringLiteral(":0") + QString::number(i / fixesPerSecond);
        if (fixesPerSecond > 1) time += QLatin1Char('.') + QString::number(i % fixesPerSecond);
        times << time;
    }
    return times;
}

TEST_F(ShipBellTest, AFailingBellIsToldOncePerWindowAndNoSoundOutputOncePerRun)
{
    const QString noDevice = QStringLiteral("kurslyn_no_such_device");
    const struct {
        const char* What;
        QString Double; // the double stroke's file: every bell of the two windows starts with it
        QString Device;
        int FixesPerSecond;
        int Told; // messages over the two windows
        QString Naming;
    } cases[] = {
        {"missing file, 1 Hz", QStringLiteral("gone.wav"), QStringLiteral("default"), 1, 2, QStringLiteral("\"gone.wav\"")},
        {"missing file, 10 Hz", QStringLiteral("gone.wav"), QStringLiteral("default"), 10, 2, QStringLiteral("\"gone.wav\"")},
        {"no sound device, 1 Hz", QStringLiteral("double.wav"), noDevice, 1, 1, QStringLiteral("no sound output")},
        {"no sound device, 10 Hz", QStringLiteral("double.wav"), noDevice, 10, 1, QStringLiteral("no sound output")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        MakeForm(); // a run of its own
        Errors.Messages.clear();
        ClearCapturedSound();
        Form->Bell().DoubleStroke().SetFileName(c.Double);
        for (TMediaPlayer* player : {&Form->Bell().SingleStroke(), &Form->Bell().DoubleStroke()}) player->SetDeviceName(c.Device);
        for (const char* window : {"01:30", "02:00"})
            for (const QString& time : FramesOfWindow(window, c.FixesPerSecond)) Frame(time);
        EXPECT_EQ(Errors.Messages.size(), c.Told) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
        for (const QString& message : Errors.Messages) EXPECT_TRUE(message.contains(c.Naming)) << message.toStdString();
        EXPECT_TRUE(Heard().isEmpty());
        EXPECT_TRUE(Form->Controls().BtnSoundTest->isEnabled());
    }
}

TEST_F(ShipBellTest, NoSoundOutputIsToldToTheSoundTestAlwaysAndAgainAfterItCameBack)
{
    const auto setDevice = [this](const char* name) {
        for (TMediaPlayer* player : {&Form->Bell().SingleStroke(), &Form->Bell().DoubleStroke()}) player->SetDeviceName(QLatin1String(name));
    };
    setDevice("kurslyn_no_such_device");
    Frame(QStringLiteral("01:30:00"));
    Frame(QStringLiteral("02:00:00"));
    EXPECT_EQ(Errors.Messages.size(), 1);
    // The user asked: the answer is shown, also when the watch bells keep quiet about it.
    Form->Controls().BtnSoundTest->click();
    ASSERT_TRUE(WaitForBell());
    EXPECT_EQ(Errors.Messages.size(), 2);
    // The output comes back, then goes again: that is news.
    setDevice("default");
    Frame(QStringLiteral("02:30:00"));
    EXPECT_EQ(Heard(), (QStringList{QStringLiteral("double"), QStringLiteral("double"), QStringLiteral("single")}));
    setDevice("kurslyn_no_such_device");
    Frame(QStringLiteral("03:00:00"));
    ASSERT_EQ(Errors.Messages.size(), 3);
    for (const QString& message : Errors.Messages) EXPECT_TRUE(message.startsWith(QStringLiteral("no sound output"))) << message.toStdString();
}

// ---- The bell sounds while the program goes on ----------------------------------------------

TEST_F(ShipBellTest, ASecondBellIsNeitherStartedNorQueuedWhileTheFirstSounds)
{
    ScopedSoundHold hold;
    StartFrame(QStringLiteral("01:00:04")); // two bells: one double stroke
    ASSERT_TRUE(ProcessEventsUntil(&SoundOutputIsHeld));
    // Due while the first still sounds: neither started nor queued.
    StartFrame(QStringLiteral("01:30:00"));
    StartFrame(QStringLiteral("01:30:01"));
    emit Form->Controls().BtnSoundTest->clicked();
    EXPECT_FALSE(Form->Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(Form->Bell().LastBell(), 2);
    EXPECT_TRUE(Form->Bell().Sounding());
    EXPECT_FALSE(hold.Released()) << "the program waited for the sound";
    // Switching the bell off and on again meanwhile does not give the button back early.
    Form->Controls().CBSkibsUrAktivt->setChecked(false);
    Form->Controls().CBSkibsUrAktivt->setChecked(true);
    EXPECT_FALSE(Form->Controls().BtnSoundTest->isEnabled());

    hold.Release();
    ASSERT_TRUE(WaitForBell());
    EXPECT_EQ(Heard(), QStringList{QStringLiteral("double")});
    EXPECT_TRUE(Form->Controls().BtnSoundTest->isEnabled());
    // A later frame of the window rings its bell, now that nothing sounds.
    ClearCapturedSound();
    Frame(QStringLiteral("01:30:02"));
    EXPECT_EQ(Heard(), (QStringList{QStringLiteral("double"), QStringLiteral("single")}));
    EXPECT_EQ(Form->Bell().LastBell(), 3);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ShipBellTest, ClosingTheWindowWhileTheBellSoundsNeitherHangsNorTellsAnything)
{
    ScopedSoundHold hold;
    StartFrame(QStringLiteral("04:00:00")); // eight bells: four double strokes
    ASSERT_TRUE(ProcessEventsUntil(&SoundOutputIsHeld));
    ASSERT_TRUE(Form->Bell().Sounding());
    // The output is let go once the window is on its way out: the stroke in hand ends,
    // the players stay until the sounding thread is done with them.
    std::atomic<bool> closing{false};
    std::thread release([&] {
        while (!closing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        hold.Release();
    });
    closing = true;
    Form.reset();
    release.join();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

// ---- Receiving while the bell plays ----------------------------------------------------

class BellWhileReceivingTest : public GpsFeedTest {
protected:
    void SetUp() override
    {
        InstallSoundSink();
        GpsFeedTest::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"bell.wav", "bell-bell.wav"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KURSLYN_SOURCE_DIR "/data/") + QLatin1String(name), Folder.Path(QLatin1String(name))));
        Form->Bell().SingleStroke().SetFileName(QStringLiteral("bell.wav"));
        Form->Bell().DoubleStroke().SetFileName(QStringLiteral("bell-bell.wav"));
        Form->Controls().CBSkibsUrAktivt->setChecked(true);
        Errors.Messages.clear();
        ClearCapturedSound();
    }
};

TEST_F(BellWhileReceivingTest, SentencesSentWhileTheBellSoundsAreTakenInWhileItSounds)
{
    QList<QByteArray> sentences;
    QByteArray all;
    for (int i = 0; i < 20; ++i) {
        sentences << Nmea("GPRMC,0130" + QByteArray::number(10 + i) + ",A,5525.0000,N,01040.0000,E," + QByteArray::number(i) +
                          ".5,90.0,151226,,,A");
        all += sentences.back();
    }
    const int linesBefore = Form->Controls().Memo1->LineCount();
    const qint64 readBefore = Form->Ports().Port().TotalBytesRead();

    // The sound device is held, so the bell sounds for as long as the test wants.
    ScopedSoundHold hold;
    Errors.Report.RunGuarded([&] { Form->Bell().TimeShown(QStringLiteral("01:30:03")); });
    ASSERT_TRUE(ProcessEventsUntil(&SoundOutputIsHeld)) << "the program waited for the sound";
    ASSERT_TRUE(Pty.Write(all));
    // Every byte is taken in and shown, in order, while the first stroke still sounds.
    EXPECT_TRUE(ProcessEventsUntil([&] { return Form->Ports().Port().TotalBytesRead() >= readBefore + all.size(); }));
    EXPECT_TRUE(Form->Bell().Sounding());
    EXPECT_FALSE(hold.Released());
    ASSERT_EQ(Form->Ports().Port().TotalBytesRead(), readBefore + all.size());
    const QStringList lines = Form->Controls().Memo1->Lines();
    ASSERT_GE(lines.size(), linesBefore + sentences.size());
    for (int i = 0; i < sentences.size(); ++i)
        EXPECT_EQ(lines[linesBefore + i], QString::fromLatin1(sentences[i].trimmed())) << i;
    EXPECT_EQ(Form->Controls().Memo2->Line(Form->Controls().Memo2->LineCount() - 1), QString::fromLatin1(sentences.back().trimmed()));
    EXPECT_EQ(ShownSpeed(*Form), QStringLiteral("19.5"));

    // Then the bell sounds to its end, its strokes in order.
    hold.Release();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Form->Bell().Sounding(); }));
    EXPECT_EQ(Form->Bell().LastBell(), 3);
    const QList<CapturedSound> captured = CapturedSounds();
    ASSERT_EQ(captured.size(), 2);
    EXPECT_TRUE(CaptureIsFile(captured[0], Folder.Path(QStringLiteral("bell-bell.wav"))));
    EXPECT_TRUE(CaptureIsFile(captured[1], Folder.Path(QStringLiteral("bell.wav"))));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// The data has gone stale on the instrument: its frames come once a second from the
// watchdog's timer, at the computer's time of day, and a bell time passing meanwhile strikes.
TEST_F(ShipBellTest, ABellTimePassingWhileTheDataIsStaleStrikes)
{
    qint64 clock = 0;
    QTime time(0, 59, 50);
    Form->Stale().SetClock([&clock] { return clock; });
    Form->Stale().SetTimeOfDay([&time] { return time; });
    Form->resize(1280, 720);
    Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
    Form->Instrument().SetShowing(true);
    Form->Receiver().Watchdog().FixTaken(0); // the last fix, and since then no port: stale at once
    for (int s = 1; s <= 14; ++s) {
        clock = s * 1000;
        time = time.addSecs(1);
        Form->Stale().ShowFreshness();
    }
    ASSERT_TRUE(WaitForBell());
    EXPECT_EQ(Form->Readings().Time(), QStringLiteral("01:00:04"));
    EXPECT_EQ(Heard(), QStringList{QStringLiteral("double")});
    EXPECT_EQ(Form->Bell().LastBell(), 2);
    Form->Instrument().SetShowing(false);
}

} // namespace
