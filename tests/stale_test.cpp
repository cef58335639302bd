// Old data on the window, with clocks the test drives: the causes from a real
// pseudo-terminal (silence, V sentences, bytes at another rate, the master closed), a
// receiver that repeats its line, notices that go with their state, the panel's dimmed
// readings and status text, the instrument's marked frames once a second with their
// pixels in a day and the night schemes, the next fix restoring both, a threshold of
// 0 that never marks, errors drawn on the instrument, and the bell while stale.
#include "support/bell_sound_sink.h"
#include "support/gps_receiver.h"
#include "support/instrument_support.h"
#include "support/paint_counter.h"
#include "support/test_support.h"

#include "core/frame.h"
#include "core/nmea.h"
#include "sources/comport.h"
#include "platform/error_report.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"
#include "ui/instrument/stale_display.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include <chrono>

namespace {

const bool ScreenSet = UseOffscreenScreen(1920, 1080);

QByteArray Rmc(int serial, const char* status) { return RmcSentence(serial, status, "6.4", "90.0"); }

// What a port set to another rate than the receiver's reads: bytes, never a sentence.
const QByteArray WrongRate("\x86\xF8\x1E\x80\xE6\x98\x66\x00\x7E\xE0\x86\x1E\xF8\x98\x78\xE6\x06", 17);

class StaleTest : public FormTest {
protected:
    void Start(const QByteArray& ini = "[INSTRUMENT]\r\nSTALESECONDS=10\r\n")
    {
        Receiver = std::make_unique<GpsReceiver>(PseudoTerminal::CloseSlave);
        ASSERT_TRUE(Receiver->IsOpen());
        Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
        MakeForm();
        Form->Stale().SetClock([this] { return Clock; });
        Form->Stale().SetTimeOfDay([this] { return Time; });
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
            chosen.TopSpeeds = {8, 16, 32};
        });
        Form->Controls().RGTopSpeedLimit->SetItemIndex(1);
        Errors.Messages.clear();
        ASSERT_TRUE(Receiver->Attach(*Form, Errors.Report)) << Errors.Messages.join('\n').toStdString();
    }
    void TearDown() override
    {
        if (Form && Form->Ports().Port().Active()) Form->Ports().Port().SetActive(false);
        FormTest::TearDown();
    }
    void Fix() { ASSERT_TRUE(Receiver->Deliver(*Form, Rmc(++Serial, "A"))); }
    void Void() { ASSERT_TRUE(Receiver->Deliver(*Form, Rmc(++Serial, "V"))); }
    // The clock moves on and the timer's handler runs, as when it fires then.
    void At(qint64 ms)
    {
        Clock = ms;
        Form->Stale().ShowFreshness();
    }
    QColor LabelColour(QLabel* l) const { return l->palette().color(QPalette::WindowText); }
    QString StaleStatus() const
    {
        const QLabel* label = Form->findChild<QLabel*>(QStringLiteral("LbStale"));
        return label->isVisibleTo(Form.get()) ? label->text() : QString();
    }
    void ExpectPanel(const QString& status, bool dimmed) const
    {
        EXPECT_EQ(StaleStatus(), status);
        const QColor normal = Form->Controls().Panel1->palette().color(QPalette::WindowText);
        for (QLabel* l : {Form->Controls().Label1, Form->Controls().Label11, Form->Controls().Label2, Form->Controls().Label3})
            EXPECT_EQ(LabelColour(l), dimmed ? ToQColor(StaleLabelColour) : normal) << l->objectName().toStdString();
        EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("6.4 Knots")) << "the last value stays readable";
    }
    void Enter(int scheme)
    {
        Form->Controls().RGColors->SetItemIndex(scheme);
        Form->ShowInstrument();
        ProcessEvents();
        ASSERT_TRUE(Form->Instrument().Showing());
        ASSERT_EQ(Form->Instrument().Image().size(), QSize(1920, 1080));
    }
    QColor Pixel(int x, int y) const { return Form->Instrument().Image().pixelColor(x, y); }
    bool AnyPixel(const QRect& r, const QColor& c) const
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Pixel(x, y) == c) return true;
        return false;
    }

    std::unique_ptr<GpsReceiver> Receiver; // the window's port is the slave's only user
    qint64 Clock = 1000;
    QTime Time{12, 0, 0};
    int Serial = 0;
};

TEST_F(StaleTest, TheCausesFromAPseudoTerminal)
{
    const struct {
        const char* What;
        std::function<void()> After; // what the receiver does after its fix at 1 s
        QString At11s;
        QString At14s;
    } cases[] = {
        {"silence", [] {}, QStringLiteral("no data for 0:10"), QStringLiteral("no data for 0:13")},
        {"V sentences", [this] { for (int s = 2; s <= 14; ++s) Clock = s * 1000, Void(); },
         QStringLiteral("no fix for 0:10"), QStringLiteral("no fix for 0:13")},
        {"bytes at another rate", [this] {
             for (int s = 2; s <= 14; ++s) {
                 Clock = s * 1000;
                 ASSERT_TRUE(Receiver->Send(*Form, WrongRate));
             }
         },
         QStringLiteral("data but no readable sentence for 0:10 (wrong baud rate?)"),
         QStringLiteral("data but no readable sentence for 0:13 (wrong baud rate?)")},
        {"master closed", [this] { Clock = 3000, Receiver->CloseMaster(), ProcessEventsUntil([this] { return !Form->Ports().Port().Active(); }); },
         QStringLiteral("port closed for 0:10"), QStringLiteral("port closed for 0:13")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Clock = 1000;
        Start();
        Fix();
        ExpectPanel(QString(), false);
        const qint64 end = Clock;
        c.After();
        Clock = std::max<qint64>(Clock, end);
        if (QByteArray(c.What) != "master closed") {
            At(10999);
            ExpectPanel(QString(), false);
        }
        At(11000);
        ExpectPanel(c.At11s, true);
        At(14500);
        ExpectPanel(c.At14s, true);
        Form.reset();
        Errors.Messages.clear();
    }
}

TEST_F(StaleTest, TheNextValidFixRestoresThePanelAtOnce)
{
    Start();
    Fix();
    At(20000);
    ExpectPanel(QStringLiteral("no data for 0:19"), true);
    Void();
    At(20500);
    ExpectPanel(QStringLiteral("no fix for 0:19"), true);
    Fix();
    ExpectPanel(QString(), false);
    // And the timer waits for the next threshold, not a second.
    ASSERT_TRUE(Form->Stale().NextChangeIn());
    EXPECT_GT(*Form->Stale().NextChangeIn(), 9000);
}

TEST_F(StaleTest, AReceiverThatRepeatsItsLineStaysFresh)
{
    // No time field: the same line every second.
    const QByteArray timeless = "$GPRMC,,A,5525.00,N,01040.00,E,5.0,90.0,,,,A*4E\r\n";
    Start();
    for (int s = 1; s <= 14; ++s) {
        Clock = s * 1000;
        ASSERT_TRUE(Receiver->Send(*Form, timeless));
    }
    At(14500);
    EXPECT_EQ(StaleStatus(), QString());
    EXPECT_NE(LabelColour(Form->Controls().Label1), ToQColor(StaleLabelColour));
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1) << "the filtered log keeps the line once";
    // Its silence counts from its last line.
    At(24000);
    EXPECT_EQ(StaleStatus(), QStringLiteral("no data for 0:10"));
}

TEST_F(StaleTest, ANoticeLastsOnlyAsLongAsTheStateItWasGivenIn)
{
    Start();
    Enter(6);
    Fix();
    Errors.Report.Show(QStringLiteral("Cannot play bell.wav"));
    Form->SwitchMode();
    const QString notice = QStringLiteral(" Cannot play bell.wav ");
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), notice) << "told on the panel while the state holds";
    Clock += 5000, Fix();
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), notice);
    At(Clock + 10000);
    ASSERT_FALSE(StaleStatus().isEmpty());
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QStringLiteral(" %1: 4800 baud ").arg(Receiver->SlavePath()))
        << "the data went stale: the port's state in its place";
}

TEST_F(StaleTest, ALossOnTheInstrumentIsNotToldWhenTheReceiverCameBackMeanwhile)
{
    // The receiver behind a link, as /dev/serial/by-id names it.
    const QString link = Folder.Path(QStringLiteral("receiver"));
    Start();
    ASSERT_TRUE(QFile::link(Receiver->SlavePath(), link));
    Form->Ports().Port().SetSecondLength(50);
    Form->Ports().Open(link);
    Enter(6);
    Fix();
    Receiver->CloseMaster();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Form->Ports().Port().Active(); }));
    ASSERT_TRUE(Form->Stale().Message().contains(QStringLiteral("gone"))) << Form->Stale().Message().toStdString();
    GpsReceiver pluggedIn(PseudoTerminal::CloseSlave);
    ASSERT_TRUE(QFile::remove(link) && QFile::link(pluggedIn.SlavePath(), link));
    ASSERT_TRUE(ProcessEventsUntil([&] { return Form->Ports().Port().Active(); }));
    Form->SwitchMode();
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QStringLiteral(" %1: 4800 baud ").arg(link));
    Errors.Messages.clear();
}

TEST_F(StaleTest, ThresholdZeroNeverMarksAnything)
{
    Start("[INSTRUMENT]\r\nSTALESECONDS=0\r\n");
    Fix();
    for (int s = 2; s <= 30; ++s) Clock = s * 1000, Void();
    At(3600000);
    ExpectPanel(QString(), false);
    Receiver->CloseMaster();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Form->Ports().Port().Active(); }));
    At(7200000);
    ExpectPanel(QString(), false);
    EXPECT_FALSE(Form->Stale().NextChangeIn());
    Errors.Messages.clear();
}

TEST_F(StaleTest, TheTimerItselfMarksTheDataWhenTheThresholdPasses)
{
    Start();
    // A clock that runs with real time from just before the threshold.
    const auto realStart = std::chrono::steady_clock::now();
    Fix();
    Form->Stale().SetClock([realStart, this] {
        return Clock + std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - realStart).count();
    });
    Clock = 1000 + 9950; // the fix was taken at 1000
    Form->Stale().ShowFreshness();
    EXPECT_TRUE(StaleStatus().isEmpty());
    EXPECT_TRUE(ProcessEventsUntil([&] { return !StaleStatus().isEmpty(); }, 3000)) << "the timer did not fire";
    EXPECT_EQ(StaleStatus(), QStringLiteral("no data for 0:10"));
}

TEST_F(StaleTest, InstrumentFramesOnceASecondWhileStaleAndTheFixRestoresAtOnce)
{
    Start();
    Enter(0);
    Fix();
    PaintCounter paints(*Form);
    for (qint64 t = 1100; t < 11000; t += 100) At(t);
    EXPECT_EQ(paints.Count(), 0) << "no frame before the data is stale";
    // Ticks ten times a second for five seconds: one frame for each second of age.
    for (qint64 t = 11000; t < 16000; t += 100) At(t);
    EXPECT_EQ(paints.Count(), 5);
    EXPECT_EQ(Form->Stale().Mark(), QStringLiteral("NO DATA 0:14"));
    ASSERT_TRUE(Form->Stale().NextChangeIn());
    EXPECT_LE(*Form->Stale().NextChangeIn(), 1000);
    // The next valid fix: the normal frame at once, with the course arrow's tip.
    const QColor cog = ToQColor(Form->Chooser().Choices().Colours.COG);
    EXPECT_NE(Pixel(1812, 396), cog) << "no course arrow while stale";
    Fix();
    EXPECT_EQ(paints.Count(), 6);
    EXPECT_TRUE(Form->Stale().Mark().isEmpty());
    EXPECT_EQ(Pixel(1812, 396), cog);
}

TEST_F(StaleTest, PixelsOfTheMarkAndTheDimmedFiguresInDayAndNightSchemes)
{
    Start();
    for (int scheme : {0, 3, 6, 7, 8, 9}) {
        SCOPED_TRACE(scheme);
        Clock = 1000;
        Enter(scheme);
        Fix();
        const InstrumentColours k{Form->Chooser().Choices().Colours.BG, Form->Chooser().Choices().Colours.SOG, Form->Chooser().Choices().Colours.COG, Form->Chooser().Choices().Colours.NORTH, Form->Chooser().Choices().Colours.ROSE,
                                  Form->Chooser().Choices().Colours.POS, Form->Chooser().Choices().Colours.TOP, Form->Chooser().Choices().Colours.TIME, Form->Chooser().Choices().Colours.BELL};
        // The mark's box: from the speed figures' left edge up to the compass, above the figures.
        const QRect markBox(Form->Instrument().Layout().SOGx, 0, Form->Instrument().Layout().COMPx - Form->Instrument().Layout().COMPr - Form->Instrument().Layout().SOGx, Form->Instrument().Layout().SOGy);
        const QRect figures(Form->Instrument().Layout().SOGx, Form->Instrument().Layout().SOGy, 500, 400);
        EXPECT_FALSE(AnyPixel(markBox, ToQColor(k.NORTH)));
        EXPECT_TRUE(AnyPixel(figures, ToQColor(k.SOG)));
        At(12000);
        ASSERT_FALSE(Form->Stale().Mark().isEmpty());
        EXPECT_TRUE(AnyPixel(markBox, ToQColor(k.NORTH))) << "the mark";
        EXPECT_TRUE(AnyPixel(figures, ToQColor(DimmedTone(k.SOG, k.BG)))) << "the dimmed figures";
        EXPECT_FALSE(AnyPixel(figures, ToQColor(k.SOG))) << "no figure in the current tone";
        if (scheme >= 6) {
            // Night: no pixel brighter in any channel than the scheme's own colours.
            int top[3] = {0, 0, 0};
            for (TColor c : {k.BG, k.SOG, k.COG, k.NORTH, k.ROSE, k.POS, k.TOP, k.TIME, k.BELL})
                for (int i = 0; i < 3; ++i) top[i] = std::max(top[i], int((c >> (8 * i)) & 0xFF));
            const QImage image = Form->Instrument().Image();
            bool bright = false;
            for (int y = 0; y < image.height() && !bright; y += 2)
                for (int x = 0; x < image.width() && !bright; x += 2) {
                    const QColor p = image.pixelColor(x, y);
                    bright = p.red() > top[0] || p.green() > top[1] || p.blue() > top[2];
                }
            EXPECT_FALSE(bright) << "a pixel brighter than the night scheme";
        }
        Form->ShowPanel();
    }
}

TEST_F(StaleTest, ErrorsAppearOnTheInstrumentAndOnTheStatusBarWhenThePanelReturns)
{
    Start();
    Enter(6);
    Fix();
    Receiver->CloseMaster();
    ASSERT_TRUE(ProcessEventsUntil([&] { return !Form->Ports().Port().Active(); }));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << "no box over the instrument: " << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(Form->Stale().Message().contains(QStringLiteral("closed"))) << Form->Stale().Message().toStdString();
    const QRect band(100, 500, 1000, 80); // left of the compass, whose north arrow reaches down here
    EXPECT_TRUE(AnyPixel(band, ToQColor(Form->Chooser().Choices().Colours.NORTH))) << "the message in the scheme's colour";
    EXPECT_FALSE(AnyPixel(band, QColor(255, 255, 255)));
    EXPECT_TRUE(Form->Stale().MessageTimed());
    // The port's loss also marks the data at once.
    EXPECT_TRUE(Form->Stale().Mark().startsWith(QStringLiteral("PORT CLOSED"))) << Form->Stale().Mark().toStdString();
    const QString message = Form->Stale().Message();
    Form->SwitchMode();
    ASSERT_FALSE(Form->Instrument().Showing());
    EXPECT_TRUE(StatusBarOf(*Form)->currentMessage().contains(message)) << StatusBarOf(*Form)->currentMessage().toStdString();
    // On the panel the box is back.
    Errors.Report.Show(QStringLiteral("on the panel"));
    EXPECT_EQ(Errors.Messages, QStringList{QStringLiteral("on the panel")});
}

TEST_F(StaleTest, AMessageLeavesTheInstrumentAfterAFewSeconds)
{
    Start();
    Enter(7);
    Fix();
    Errors.Report.Show(QStringLiteral("Cannot play bell.wav"));
    const QRect band(100, 500, 1000, 80); // left of the compass, whose north arrow reaches down here
    ASSERT_TRUE(AnyPixel(band, ToQColor(Form->Chooser().Choices().Colours.NORTH)));
    Form->Stale().EndMessage(); // what the message timer runs
    EXPECT_TRUE(Form->Stale().Message().isEmpty());
    EXPECT_FALSE(AnyPixel(band, ToQColor(Form->Chooser().Choices().Colours.NORTH))) << "the frame without the message";
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

} // namespace
