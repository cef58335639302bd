// The serial port's baud rate through a pseudo-terminal: the terminal ignores the rate
// but keeps the one the program set, which the test reads back from the master.
#include "support/gps_receiver.h"
#include "support/test_support.h"

#include "core/options.h"
#include "sources/baud_searcher.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

#include <termios.h>

namespace {

// What a port set to a wrong rate makes of a receiver's bytes.
const QByteArray Garbage = QByteArray::fromHex("f0e6ff24a0c38f2a3141fe00789e24474e2a3030b3ee0d0a");

// The rate the program set on the terminal, 0 when it cannot be read or is none of the table.
int RateSetOn(const PseudoTerminal& pty)
{
    const std::pair<speed_t, int> rates[] = {{B4800, 4800},   {B9600, 9600},   {B19200, 19200},
                                             {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    termios t{};
    if (tcgetattr(pty.MasterFd(), &t) != 0) return 0;
    for (const auto& [speed, rate] : rates)
        if (cfgetospeed(&t) == speed) return rate;
    return 0;
}

class BaudTest : public FormTest {
protected:
    // The window on the given settings, its search shortened, the port not yet open.
    TForm1& Start(const QByteArray& ini)
    {
        EXPECT_TRUE(Pty.Ok());
        Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
        TForm1& f = MakeForm();
        Errors.Messages.clear();
        ChangeChoices(f, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
        });
        f.Ports().Baud().SetTimes(600, 100);
        return f;
    }
    void Open(TForm1& f)
    {
        Errors.Report.RunGuarded([&] { f.Ports().Open(Pty.SlavePath()); });
        ASSERT_TRUE(f.Ports().Port().Active()) << Errors.Messages.join('\n').toStdString();
    }
    // A receiver that sends now and then: each round writes what the rate set on the
    // terminal calls for and lets events run, until done() holds; false after seconds.
    bool Receive(const std::function<QByteArray(int rate)>& sending, const std::function<bool()>& done)
    {
        for (int round = 0; round < 400 && !done(); ++round) {
            const int rate = RateSetOn(Pty);
            RatesSeen.push_back(rate);
            if (!Pty.Write(sending(rate))) return false;
            ProcessEvents(30);
        }
        return done();
    }
    QByteArray Sentence() { return RmcSentence(++Serial, "A", "4.0", "90.0") + "\r\n"; }
    QString Stored(const char* key) const
    {
        return IniReadString(Folder.Path(QStringLiteral("Kurslyn.ini")), QStringLiteral("COMPORT"), QLatin1String(key),
                             QStringLiteral("<absent>"));
    }
    void Choose(TForm1& f, int rate)
    {
        const int index = f.Controls().ComboBoxBaud->findData(rate);
        ASSERT_GE(index, 0) << rate;
        f.Controls().ComboBoxBaud->setCurrentIndex(index);
        emit f.Controls().ComboBoxBaud->activated(index);
    }
    QString Status(const TForm1& f) const { return StatusBarOf(f)->currentMessage(); }

    GpsReceiver Pty;
    std::vector<int> RatesSeen; // the rate at each round of Receive
    int Serial = 0;
};

TEST_F(BaudTest, TheAutomaticSearchKeepsTheRateThatYieldsValidSentences)
{
    TForm1& f = Start("[COMPORT]\r\nBAUD=AUTO\r\n");
    Open(f);
    EXPECT_EQ(RateSetOn(Pty), 4800);
    EXPECT_EQ(Status(f), QStringLiteral(" %1: trying 4800 baud (searching automatically) ").arg(Pty.SlavePath()));
    // The receiver sends at 19200: at any other rate the port reads garbage.
    const auto receiver = [this](int rate) { return rate == 19200 ? Sentence() : Garbage; };
    ASSERT_TRUE(Receive(receiver, [&] { return f.Ports().Baud().Found(); })) << "rates seen: " << ::testing::PrintToString(RatesSeen);

    // The rates came in the table's order, from the first, and stopped at the receiver's.
    EXPECT_EQ(RatesSeen.front(), 4800);
    for (size_t i = 1; i < RatesSeen.size(); ++i) {
        if (RatesSeen[i] == RatesSeen[i - 1]) continue;
        EXPECT_EQ(RatesSeen[i], NextBaudRate(RatesSeen[i - 1])) << "round " << i;
    }
    EXPECT_EQ(RateSetOn(Pty), 19200);
    EXPECT_EQ(f.Ports().Port().BaudRate(), 19200);
    EXPECT_EQ(Status(f), QStringLiteral(" %1: 19200 baud (found automatically) ").arg(Pty.SlavePath()));
    EXPECT_EQ(Stored("FOUNDBAUD"), QStringLiteral("19200"));
    EXPECT_EQ(Stored("BAUD"), QStringLiteral("AUTO")) << "the choice stays automatic";
    EXPECT_TRUE(f.Controls().MemoINI->Lines().contains(QStringLiteral("FOUNDBAUD=19200")));
    EXPECT_FALSE(f.Ports().Baud().Waiting());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();

    // The fix shows, and the rate holds while the receiver goes on sending.
    const int until = Serial + 25;
    ASSERT_TRUE(Receive(receiver, [&] { return Serial >= until; }));
    EXPECT_EQ(RateSetOn(Pty), 19200);
    EXPECT_EQ(f.Controls().Label1->text(), QStringLiteral("4.0 Knots"));

    // The next start opens at the found rate.
    Form.reset();
    TForm1& again = Start(Folder.Read(QStringLiteral("Kurslyn.ini")));
    Open(again);
    EXPECT_EQ(RateSetOn(Pty), 19200);
}

TEST_F(BaudTest, AReceiverSendingAtTheRateTriedFirstIsNeverMoved)
{
    // A USB receiver ignores the rate: its sentences are whole at whatever rate is set.
    TForm1& f = Start("[COMPORT]\r\nBAUD=AUTO\r\nFOUNDBAUD=9600\r\n");
    const QByteArray before = Folder.Read(QStringLiteral("Kurslyn.ini"));
    Open(f);
    // Longer than several intervals: the search would have moved by then.
    ASSERT_TRUE(Receive([this](int) { return Sentence(); }, [&] { return Serial >= 45; }));
    for (size_t i = 0; i < RatesSeen.size(); ++i) ASSERT_EQ(RatesSeen[i], 9600) << "round " << i;
    EXPECT_TRUE(f.Ports().Baud().Found());
    EXPECT_EQ(Status(f), QStringLiteral(" %1: 9600 baud (found automatically) ").arg(Pty.SlavePath()));
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), before) << "nothing new to store";
}

TEST_F(BaudTest, TheStoredRateIsTheOneSetAtOpening)
{
    const struct {
        const char* ini;
        int rate;
        int boxItem; // the rate or AutomaticBaud
        const char* status;
    } cases[] = {
        {"", 4800, 4800, " %1: 4800 baud "},
        {"[COMPORT]\r\nBAUD=38400\r\n", 38400, 38400, " %1: 38400 baud "},
        {"[COMPORT]\r\nBAUD= 115200 \r\nFOUNDBAUD=9600\r\n", 115200, 115200, " %1: 115200 baud "},
        {"[COMPORT]\r\nBAUD=9601\r\n", 4800, 4800, " %1: 4800 baud "},
        {"[COMPORT]\r\nBAUD=auto\r\nFOUNDBAUD=57600\r\n", 57600, AutomaticBaud, " %1: trying 57600 baud (searching automatically) "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini);
        TForm1& f = Start(c.ini);
        EXPECT_EQ(f.Controls().ComboBoxBaud->currentData().toInt(), c.boxItem);
        Open(f);
        EXPECT_EQ(RateSetOn(Pty), c.rate);
        EXPECT_TRUE(f.Controls().ComboBoxBaud->isEnabled());
        EXPECT_EQ(Status(f), QString::fromLatin1(c.status).arg(Pty.SlavePath()));
        EXPECT_EQ(f.Ports().Baud().Waiting(), c.boxItem == AutomaticBaud) << "a timer only while searching";
        EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), QByteArray(c.ini)) << "loading stores nothing";
        Form.reset();
    }
}

TEST_F(BaudTest, ChoosingARateAppliesItToTheOpenPortAndStoresIt)
{
    TForm1& f = Start("[COMPORT]\r\nNUMBER=0\r\n");
    Open(f);
    const struct {
        int choice;
        const char* stored;
        int rateSet;
        const char* status;
    } steps[] = {
        {38400, "38400", 38400, " %1: 38400 baud "},
        // The search begins at the rate the port has.
        {AutomaticBaud, "AUTO", 38400, " %1: trying 38400 baud (searching automatically) "},
        {9600, "9600", 9600, " %1: 9600 baud "},
        {115200, "115200", 115200, " %1: 115200 baud "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.stored);
        Choose(f, s.choice);
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        EXPECT_TRUE(f.Ports().Port().Active());
        EXPECT_EQ(RateSetOn(Pty), s.rateSet);
        EXPECT_EQ(Stored("BAUD"), QLatin1String(s.stored));
        EXPECT_TRUE(f.Controls().MemoINI->Lines().contains(QStringLiteral("BAUD=") + QLatin1String(s.stored)));
        EXPECT_EQ(Status(f), QString::fromLatin1(s.status).arg(Pty.SlavePath()));
        EXPECT_EQ(f.Ports().Baud().Waiting(), s.choice == AutomaticBaud);
    }
    // A choice made while the port is closed holds at the next opening.
    f.Ports().Port().SetActive(false);
    Choose(f, 19200);
    Open(f);
    EXPECT_EQ(RateSetOn(Pty), 19200);
}

// The box lists the rates and the search in the panel's language, where no other control stands.
TEST_F(BaudTest, TheChoiceStandsClearOfTheOtherControlsInEveryLanguage)
{
    QFile shipped(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn-languages.txt"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray languages = shipped.readAll();
    // A translation written before the automatic search came keeps its English name.
    QByteArray older = languages;
    older.replace("\n47=Automatisk baud\n", "\n");
    const struct {
        const char* name;
        QByteArray file;
        const char* automatic; // none: as the translation has it
    } cases[] = {
        {"ENGLISH", languages, nullptr},
        {"DANSK", languages, nullptr},
        {"DEUTSCH", languages, nullptr},
        {"NORSK", languages, nullptr},
        {"NORSK", older, "Automatic baud"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = c.file;
        file.replace("LANGUAGE=ENGLISH", QByteArray("LANGUAGE=") + c.name);
        Folder.Write(QStringLiteral("Kurslyn-languages.txt"), file);
        const TForm1& f = Start("");
        const QString automatic = c.automatic ? QLatin1String(c.automatic)
                                              : IniReadString(LanguageFile(), QLatin1String(c.name), QStringLiteral("47"), QString());
        EXPECT_FALSE(automatic.isEmpty());
        EXPECT_EQ(f.Panel().Texts()[PanelText::Knots] == QStringLiteral("Knots"), QLatin1String(c.name) == QLatin1String("ENGLISH")) << "the translation is in use";
        QStringList items;
        for (int i = 0; i < f.Controls().ComboBoxBaud->count(); ++i) items << f.Controls().ComboBoxBaud->itemText(i);
        EXPECT_EQ(items, QStringList({QStringLiteral("4800 baud"), QStringLiteral("9600 baud"), QStringLiteral("19200 baud"),
                                      QStringLiteral("38400 baud"), QStringLiteral("57600 baud"),
                                      QStringLiteral("115200 baud"), automatic}));
        EXPECT_EQ(f.Panel().Texts().BaudAutomatic, automatic);
        EXPECT_EQ(f.Controls().ComboBoxBaud->parentWidget(), f.Controls().Panel1);
        EXPECT_LE(f.Controls().ComboBoxBaud->sizeHint().width(), f.Controls().ComboBoxBaud->width()) << "the longest item is cut off";
        for (const QObject* o : f.Controls().Panel1->children()) {
            const auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w == f.Controls().ComboBoxBaud || w->isHidden()) continue;
            EXPECT_FALSE(w->geometry().intersects(f.Controls().ComboBoxBaud->geometry())) << w->metaObject()->className();
        }
        Form.reset();
    }
}

} // namespace
