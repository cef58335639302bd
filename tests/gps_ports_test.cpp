// Choosing, opening and closing the serial port; its description; --port.
#include "support/file_rights.h"
#include "support/gps_feed.h"

#include "app/startup.h"
#include "core/net_source.h"
#include "sources/comport.h"
#include "sources/serial_names.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStatusBar>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// The two sentences differ in time, speed (4.0 and 5.0) and course, so the speed label tells which
// one was decoded last. Tests send this one first and the other after a change of port.
const QByteArray Sentence = Nmea("GPRMC,120000,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A");
const QByteArray Other = Nmea("GPRMC,120001,A,5525.0000,N,01040.0000,E,5.0,91.0,151226,,,A");

// Asks Qt directly instead of the program's own port functions, so the expected lists do not
// depend on the code under test. The ports are read anew at each call.
QStringList SystemPorts()
{
    QStringList names;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) names << p.portName();
    return names;
}

// The box lists the system's ports, then the usual network sources.
QStringList ListedEntries()
{
    // The order counts: tests compare whole lists, and a port the system does not list is expected
    // after these three entries.
    return SystemPorts() << QStringLiteral("gpsd on this computer") << QStringLiteral("UDP port 10110")
                         << QStringLiteral("Signal K on this computer");
}

// Keeps the box's order and any duplicates, so that tests can compare sequences and use count() to
// see that a path was not added twice.
QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Takes the expected wording from strerror, so the tests follow the system's own text for an error
// number instead of a fixed English phrase.
QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Lets events run until done() holds; false when it does not within a few seconds.
bool Until(const std::function<bool()>& done)
{
    // The condition is tested before the first round of events, so one that already holds returns
    // at once. It may be called many times and should have no side effects.
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop: the last round of events may have fulfilled the condition
    // just as the five seconds ran out.
    return done();
}

// Fixture for the tests that work through the whole window: a pseudo-terminal plays the receiver,
// a folder holds the settings file, and the shown errors are collected in Errors.Messages. The
// helpers act on the controls as a user would, then compare the port's state with what the window
// shows.
class PortsTest : public GpsFeedTest {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its pseudo-terminal.
        ASSERT_TRUE(Pty.IsOpen());
        // Written before the form is made, because the form reads its stored port while starting.
        // NUMBER=0 is also the mark that later tests look for to see that nothing was stored.
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[COMPORT]\r\nNUMBER=0\r\n[BELLS]\r\nSHIPBELL=DISABLED\r\n");
        MakeForm();
        // Drops whatever the start reported, so that each test counts its messages from zero.
        Errors.Messages.clear();
        // With a factor of 1.0 the label shows the sentence's own figure: a speed field of 4.0
        // becomes "4.0 Knots".
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnitFactor = 1.0;
            chosen.SpeedUnit = QStringLiteral("Knots");
        });
    }
    // Picks the entry as a user does from the list.
    void Choose(const QString& entry)
    {
        // An entry that is not in the list yet is appended and then picked. This lets tests choose
        // pseudo-terminal paths and names of missing devices, which the system does not list.
        QComboBox* box = Form->Controls().ComboBoxPorts;
        int index = box->findText(entry);
        if (index < 0) {
            box->addItem(entry);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is emitted by hand. It goes out even when the index was already current, so
        // choosing the same entry again counts as a choice.
        emit box->activated(index);
    }
    // Keys as a user types them into the box's edit field, replacing what it shows.
    void Type(const QString& text)
    {
        // Events go to the box, which hands keys on to its edit field. Ctrl+A and Delete empty the
        // field first, so an empty text leaves it blank. Enter is not sent: the text stays
        // unconfirmed until PressEnter().
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(Form->Controls().ComboBoxPorts, &selectAll);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Controls().ComboBoxPorts, &erase);
        for (QChar c : text) {
            // The key code is 0 because the edit field inserts the event's text, not its code; any
            // character can be typed this way.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(Form->Controls().ComboBoxPorts, &key);
        }
    }
    void PressEnter()
    {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(Form->Controls().ComboBoxPorts, &enter);
    }
    void LeaveTheBox()
    {
        // The event is sent directly, so the box need not have the real keyboard focus, which a
        // window under test may never get.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Form->Controls().ComboBoxPorts, &out);
    }
    // The button, the status bar and the box all name the open port; the status bar its rate too.
    void ExpectShownOpen(const QString& name)
    {
        // The message is compared whole, with its outer spaces: for ttyUSB0 it must read "
        // ttyUSB0: 4800 baud ". Port, button, status bar and box are checked together because each
        // could go stale on its own.
        EXPECT_TRUE(Form->Ports().Port().Active());
        EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
        EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QLatin1Char(' ') + name + QStringLiteral(": 4800 baud "));
        EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), name);
    }
    // The button offers to open, the status bar and the box say no port is chosen.
    void ExpectShownWithoutPort()
    {
        EXPECT_FALSE(Form->Ports().Port().Active());
        EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::OpenPort]);
        EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QStringLiteral("No COM-port selected!"));
        EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Form->Panel().Texts()[PanelText::SelectPort]);
    }
    // Reads the settings file itself, not the form's memory, so it shows what the next start would
    // find. The fallback "(none)" tells a missing key from an empty value.
    QString StoredNumber() const
    {
        return IniReadString(Folder.Path(QStringLiteral("Kurslyn.ini")), QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QStringLiteral("(none)"));
    }
};

TEST_F(PortsTest, WindowListsTheSystemsPortsAndPromptsForOne)
{
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), ListedEntries());
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Form->Panel().Texts()[PanelText::SelectPort]);
    ExpectShownWithoutPort();
}

// The system's ports are read on a thread of their own while the window starts: the
// box holds the network entries at once, and every entry once the ports are read.
TEST_F(PortsTest, TheSystemsPortsJoinTheListOnceRead)
{
    // The old window goes first. Assigning straight away would build the new one while the old one
    // still existed, with both using the same folder.
    Form.reset();
    Form = std::make_unique<TForm1>(Folder.Places(), Errors.Report);
    // Checked before the test runs any events, while the list still holds only the network
    // entries. The form is built here directly, since after MakeForm() the list is already
    // complete.
    EXPECT_FALSE(Form->Ports().PortsListed());
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), NetworkEntryNames());
    QStatusBar* status = Form->findChild<QStatusBar*>();
    // Stands for a message shown between the window's start and the arrival of the ports; filling
    // in the list must not replace it.
    status->showMessage(QStringLiteral("a notice of the start"));
    ASSERT_TRUE(Until([this] { return Form->Ports().PortsListed(); }));
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), ListedEntries());
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Form->Panel().Texts()[PanelText::SelectPort]);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("a notice of the start")) << "the late list leaves the status bar";
}

TEST_F(PortsTest, ChoosingAPortOpensItShowsItAndStartsEmptyLogs)
{
    // A first session fills the logs and enables the buttons, so that the checks below prove a
    // reset and not just the state of a new window.
    OpenPort();
    Send(Sentence);
    ASSERT_EQ(Form->Controls().Memo2->LineCount(), 1);
    ASSERT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    // Closed on the port object, past the button, and given a meaningless caption: if the right
    // caption appears afterwards, choosing the port must have set it.
    Form->Ports().Port().SetActive(false);
    Form->Controls().BtnStartStop->setText(QStringLiteral("caption"));

    Choose(Pty.SlavePath());

    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    EXPECT_EQ(Form->Ports().Port().BaudRate(), 4800);
    // The next start could not find a pseudo-terminal in the system's list: it is not stored.
    EXPECT_EQ(StoredNumber(), QStringLiteral("0"));
    // Everything the first session left behind has to be gone before new data arrives: both logs,
    // their line counts, the progress bar, the enabled buttons and the picture.
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Controls().PBar1->value(), 0);
    EXPECT_EQ(Form->Controls().Memo1Lb->text(), QStringLiteral("0 lines:"));
    EXPECT_EQ(Form->Controls().Memo2Lb->text(), QStringLiteral("0 filtered lines:"));
    EXPECT_FALSE(Form->Controls().BtnFullScreen->isEnabled());
    EXPECT_FALSE(Form->Controls().BtnTest360->isEnabled());
    EXPECT_TRUE(Form->Controls().GPSImg->isHidden());
    // A pseudo-terminal is not in the system's device list: the status bar names its path.
    ExpectShownOpen(Pty.SlavePath());

    // The label must show 5.0 and not the 4.0 of the first session, and the count must be 1 and
    // not 2.
    Send(Other);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.0 Knots"));
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
}

// A port name as the system lists it ("ttyXYZ"), standing for the pseudo-terminal:
// a link in /dev, made only where the test may write there.
class NamedPort {
public:
    // The process number keeps test runs at the same time apart; process 4321 gets ttyKURSLYN4321.
    explicit NamedPort(const QString& target)
        : Name(QStringLiteral("ttyKURSLYN%1").arg(QCoreApplication::applicationPid()))
    {
        // link() returns false without the right to write in /dev or when the name is taken. Made
        // then stays false and the test skips itself.
        Made = QFile::link(target, QStringLiteral("/dev/") + Name);
    }
    ~NamedPort()
    {
        // Removes only a link this object made, so an entry that already had the name is left
        // alone.
        if (Made) QFile::remove(QStringLiteral("/dev/") + Name);
    }
    QString Name;
    bool Made = false;
};

TEST_F(PortsTest, ListedNameOpensItsDeviceAndIsStoredWithoutItsPrefix)
{
    NamedPort port(Pty.SlavePath());
    if (!port.Made) GTEST_SKIP() << "no right to add a device name in /dev";
    Choose(port.Name);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Ports().Port().DeviceName(), port.Name);
    // The first three letters are the prefix "tty": ttyKURSLYN4321 is stored as KURSLYN4321. The
    // check after it confirms that the cut falls in the right place.
    EXPECT_EQ(StoredNumber(), port.Name.mid(3));
    EXPECT_TRUE(StoredNumber().startsWith(QStringLiteral("KURSLYN")));
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("4.0 Knots"));
}

// One choice that must fail. The field what also becomes the end of the test's name, so it may
// hold only letters, digits and underscores.
struct FailedChoice {
    const char* what;
    QString entry;   // picked from the list; with typed, typed into the box and confirmed with Enter
    bool typed;
    QString message; // part of the shown error
};

// GoogleTest finds this by its name and argument type and prints the short name of a case instead
// of its raw bytes.
void PrintTo(const FailedChoice& c, std::ostream* os) { *os << c.what; }

// PortsTest is not parameterized itself, so the parameter comes in through WithParamInterface and
// the fixture's helpers stay usable.
class FailedChoiceTest : public PortsTest, public ::testing::WithParamInterface<FailedChoice> {};

// An unusable port, picked or typed, is reported and leaves the running port receiving.
TEST_P(FailedChoiceTest, ShowsTheErrorAndKeepsTheRunningPort)
{
    Choose(Pty.SlavePath());
    Send(Sentence);
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    // Taken after the good choice and compared byte for byte at the end: a failed choice may not
    // change any setting, not just the port number.
    const QByteArray settings = Folder.Read(QStringLiteral("Kurslyn.ini"));
    // Puts the test folder's path in place of %1. The cases write the file name straight after %1,
    // so that path has to end with a separator. Entries without %1 stay as they are.
    const QString entry = GetParam().entry.arg(Folder.Path());

    if (GetParam().typed) {
        Type(entry);
        PressEnter();
    } else {
        Choose(entry);
    }

    ASSERT_EQ(Errors.Messages.size(), 1) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(GetParam().message)) << Errors.Messages[0].toStdString();
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    ExpectShownOpen(Pty.SlavePath());
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), settings);
    // Opening a port empties the logs. One line here and two after the next sentence therefore
    // show that the port ran on and was not closed and opened again.
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_TRUE(Form->Controls().BtnFullScreen->isEnabled());
    Send(Other);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 2);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.0 Knots"));
}

// The cases fail at different points: no such device by name, no such device by path, no name at
// all, and a path that exists but is no serial device. The first two expect the system's own error
// text, the others the program's.
INSTANTIATE_TEST_SUITE_P(
    Choices, FailedChoiceTest,
    ::testing::Values(FailedChoice{"missing", QStringLiteral("ttyKURSLYN9"), false, SystemMessage(ENOENT)},
                      FailedChoice{"typed_path", QStringLiteral("%1no-such-device"), true, SystemMessage(ENOENT)},
                      FailedChoice{"typed_nothing", QString(), true, QStringLiteral("No serial port is chosen")},
                      FailedChoice{"typed_regular_file", QStringLiteral("%1Kurslyn.ini"), true, QStringLiteral("not a serial device")}),
    [](const ::testing::TestParamInfo<FailedChoice>& info) { return std::string(info.param.what); });

// One keystroke in the box must not touch the running port; Enter tries what was typed.
TEST_F(PortsTest, TypedPathIsTriedOnlyWhenEnterConfirmsIt)
{
    Choose(Pty.SlavePath());
    PseudoTerminal second;
    ASSERT_TRUE(second.IsOpen());
    // A link in the program's folder: a typed path that no list entry begins like.
    const QString typed = Folder.Path(QStringLiteral("receiver"));
    ASSERT_TRUE(QFile::link(second.SlavePath(), typed));

    // A single character names no device, so an attempt to open it would show up as an error
    // message or a changed port.
    Type(typed.left(1));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    EXPECT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);

    Type(typed);
    // Checked between typing and Enter: even the complete, valid path must not be tried before it
    // is confirmed.
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    PressEnter();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(Form->Ports().Port().DeviceName(), typed);
    ExpectShownOpen(typed);
    // The typed path joins the list once, though it was both typed and opened.
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts).count(typed), 1);
    EXPECT_EQ(StoredNumber(), typed) << "a path is kept as written";
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    // Written to the second pseudo-terminal itself, so the line in the log proves that the form
    // now reads from there.
    ASSERT_TRUE(second.Write(Other));
    EXPECT_TRUE(Until([&] { return Form->Controls().Memo2->LineCount() == 1; }));
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("5.0 Knots"));
}

// A path that names the receiver itself (as those in /dev/serial/by-id/ do) is kept as
// written and opened again at the next start; a port given with --port is this run's
// only, until it is chosen in the panel.
TEST_F(PortsTest, APathChosenInThePanelIsOpenedAtTheNextStartAndACommandLinePortIsNot)
{
    // The link gives the pseudo-terminal a lasting name in the test folder, which can be removed
    // later without touching the terminal.
    const QString byId = Folder.Path(QStringLiteral("usb-GNSS_receiver-if00-port0"));
    ASSERT_TRUE(QFile::link(Pty.SlavePath(), byId));
    StartupOptions options;
    options.Port = byId;
    ApplyStartupOptions(*Form, Errors.Report, options);
    ASSERT_TRUE(Form->Ports().Port().Active()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(StoredNumber(), QStringLiteral("0")) << "--port alone stores nothing";

    // The port is already open under this very path; choosing it in the panel is what makes it
    // worth storing.
    Choose(byId);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(StoredNumber(), byId);
    // Destroying the form and making it again on the same folder plays the next start of the
    // program. Errors is not cleared in between, so a complaint from that start would be seen.
    Form.reset();
    MakeForm();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Ports().Port().DeviceName(), byId);
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), byId);

    // Unplugged at the next start: the prompt, as for a listed port that is gone.
    Form.reset();
    // Only the link goes; the stored path then leads nowhere, as when the receiver is not plugged
    // in.
    QFile::remove(byId);
    MakeForm();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_FALSE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Form->Panel().Texts()[PanelText::SelectPort]);
    EXPECT_EQ(StoredNumber(), byId) << "kept for when it is back";
}

// Text left in the box without Enter opens nothing, though it names a listed port.
TEST_F(PortsTest, LeavingTheBoxAfterTypingKeepsThePort)
{
    Choose(Pty.SlavePath());
    const QString listed = QStringLiteral("ttyKURSLYN9");
    // The name is put in the list on purpose: text that matches an entry is the case in which
    // leaving the box could be taken for a choice.
    Form->Controls().ComboBoxPorts->addItem(listed);
    // Sets the index without the activated signal, so the box shows the running port and nothing
    // is opened again.
    Form->Controls().ComboBoxPorts->setCurrentIndex(Items(Form->Controls().ComboBoxPorts).indexOf(Pty.SlavePath()));

    Type(listed);
    LeaveTheBox();

    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    ExpectShownOpen(Pty.SlavePath());
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
}

// The user picks a short name, but the error has to give the full path that was tried: ttyKURSLYN9
// appears as /dev/ttyKURSLYN9.
TEST_F(PortsTest, MissingPortErrorNamesTheDevice)
{
    Choose(QStringLiteral("ttyKURSLYN9"));
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("/dev/ttyKURSLYN9"))) << Errors.Messages[0].toStdString();
}

TEST_F(PortsTest, StartStopClosesKeepingTheLogsAndOpensWithEmptyLogs)
{
    Choose(Pty.SlavePath());
    Send(Sentence);
    // Closing by the button keeps the port's name in the box and one line in each log, so the data
    // can still be read; only the next opening empties them.
    Form->Controls().BtnStartStop->click();
    EXPECT_FALSE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::OpenPort]);
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QStringLiteral(" %1: closed ").arg(Pty.SlavePath()));
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Pty.SlavePath());
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 1);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);

    Form->Controls().BtnStartStop->click();
    ExpectShownOpen(Pty.SlavePath());
    EXPECT_EQ(Form->Controls().Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Controls().Memo1Lb->text(), QStringLiteral("0 lines:"));
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// NUMBER=0 in the settings leads to no chosen port, so the button has nothing to open and must say
// so once, leaving the window as it was.
TEST_F(PortsTest, StartBeforeAnyChoiceSaysNoPortIsChosen)
{
    Form->Controls().BtnStartStop->click();
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].startsWith(QStringLiteral("No serial port is chosen"))) << Errors.Messages[0].toStdString();
    ExpectShownWithoutPort();
}

// A receiver pulled out and put back under the same name (its /dev/serial/by-id link
// made anew, here a link in a folder re-pointed to a new pseudo-terminal).
TEST_F(PortsTest, ReceiverPluggedInAgainIsReopenedByItself)
{
    const QString link = Folder.Path(QStringLiteral("receiver"));
    ASSERT_TRUE(QFile::link(Pty.SlavePath(), link));
    // Shortens the port's idea of a second, so that its repeated looks for the lost device come
    // quickly and the wait fits into Until()'s five seconds.
    Form->Ports().Port().SetSecondLength(50);
    Choose(link);
    ASSERT_TRUE(Form->Ports().Port().Active());

    // Closing the master side hangs up the slave side, which is how a pseudo-terminal plays a
    // receiver being pulled out.
    Pty.CloseMaster();
    ASSERT_TRUE(Until([&] { return !Form->Ports().Port().Active(); }));
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_FALSE(Errors.Messages[0].contains(QStringLiteral("Unknown error"))) << Errors.Messages[0].toStdString();
    // The path must appear once, not a second time through the system's part of the message.
    EXPECT_EQ(Errors.Messages[0].count(link), 1) << Errors.Messages[0].toStdString();
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QStringLiteral(" %1: closed, the device is gone; waiting for it to come back ").arg(link));
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]) << "the button ends the wait";

    PseudoTerminal pluggedIn;
    ASSERT_TRUE(pluggedIn.IsOpen());
    // The old link has to go first, because QFile::link does not replace an existing name. The new
    // link has the same name but leads to another terminal.
    ASSERT_TRUE(QFile::remove(link) && QFile::link(pluggedIn.SlavePath(), link));
    ASSERT_TRUE(Until([&] { return Form->Ports().Port().Active(); })) << "not reopened";
    // Still only the message about the loss: neither the looks in between nor the reopening may
    // report anything.
    EXPECT_EQ(Errors.Messages.size(), 1) << Errors.Messages.join('\n').toStdString();
    ExpectShownOpen(link);
    ASSERT_TRUE(pluggedIn.Write(Sentence));
    EXPECT_TRUE(Until([&] { return Form->Controls().Memo2->LineCount() == 1; }));
}

TEST_F(PortsTest, WaitForAGoneReceiverEndsWithTheButtonOrAnotherChoice)
{
    // Declared before the cases, whose functions refer to it, and kept for the whole loop.
    GpsReceiver other;
    const struct {
        const char* What;
        std::function<void()> End;
        bool OtherOpen;
    } cases[] = {
        {"the button", [&] { Form->Controls().BtnStartStop->click(); }, false},
        {"another port chosen", [&] { Choose(other.SlavePath()); }, true},
    };
    Form->Ports().Port().SetSecondLength(20);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        GpsReceiver gone(PseudoTerminal::CloseSlave);
        // The first three letters of the case give each round its own link: receiver-the and
        // receiver-ano.
        const QString link = Folder.Path(QStringLiteral("receiver-") + QLatin1String(c.What).left(3));
        ASSERT_TRUE(QFile::link(gone.SlavePath(), link));
        Choose(link);
        ASSERT_TRUE(Form->Ports().Port().Active());
        gone.CloseMaster();
        // Waits for the state of awaiting the device, not just for a closed port, since ending
        // that wait is what is tested.
        ASSERT_TRUE(Until([&] { return Form->Ports().Port().AwaitingDevice(); }));
        c.End();
        EXPECT_FALSE(Form->Ports().Port().AwaitingDevice());
        EXPECT_EQ(Form->Controls().BtnStartStop->text(), c.OtherOpen ? Form->Panel().Texts()[PanelText::ClosePort] : Form->Panel().Texts()[PanelText::OpenPort]);
        // The receiver comes back: nobody waits for it any more.
        GpsReceiver back(PseudoTerminal::CloseSlave);
        ASSERT_TRUE(QFile::remove(link) && QFile::link(back.SlavePath(), link));
        // With a second of 20 ms, 200 ms leave time for ten looks; a wait that was still on would
        // find the device under its old name.
        ProcessEvents(200); // ten looks' time
        EXPECT_EQ(Form->Ports().Port().Active(), c.OtherOpen);
        // The button ends the wait but keeps the lost port's name; another choice replaces it.
        EXPECT_EQ(Form->Ports().Port().DeviceName(), c.OtherOpen ? other.SlavePath() : link);
        // Readies the form for the next round: the other port is closed, and the message about the
        // lost device is dropped.
        if (c.OtherOpen) Form->Controls().BtnStartStop->click();
        Errors.Messages.clear();
    }
}

TEST_F(PortsTest, RefreshingKeepsTheOpenPortListedSelectedAndReceiving)
{
    Choose(Pty.SlavePath());
    Form->Controls().ComboBoxPorts->addItem(QStringLiteral("stale entry"));
    // The stale entry is selected but not chosen, so the refresh has to go by the open port and
    // not by what the box shows.
    Form->Controls().ComboBoxPorts->setCurrentIndex(Form->Controls().ComboBoxPorts->count() - 1);
    Form->Controls().BtnRefreshCOM->click();
    // The pseudo-terminal is not among the system's ports, so a list built only from those would
    // lose the open port; it is expected at the end.
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), ListedEntries() << Pty.SlavePath());
    ExpectShownOpen(Pty.SlavePath());
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Memo2->LineCount(), 1);
}

TEST_F(PortsTest, RefreshingWithoutAChosenPortPrompts)
{
    Form->Controls().BtnRefreshCOM->click();
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), ListedEntries());
    ExpectShownWithoutPort();
}

TEST_F(PortsTest, PermissionDeniedSaysHowToGetTheRight)
{
    // A process with the right to ignore file modes would open the port in spite of mode 0. The
    // right is given up for the rest of the test, or the test is skipped.
    WithoutFileOverride plainUser;
    if (!plainUser.Active()) GTEST_SKIP() << "cannot give up the right to ignore file permissions";
    SetMode(Pty.SlavePath(), 0);
    Choose(Pty.SlavePath());
    // Given back before the checks, because a failing ASSERT leaves the function at once. 0620
    // lets the owner read and write and the group write.
    SetMode(Pty.SlavePath(), 0620);
    EXPECT_FALSE(Form->Ports().Port().Active());
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(SystemMessage(EACCES))) << Errors.Messages[0].toStdString();
    // The system's reason alone does not help a user, so the message must also name the command
    // that adds the user to a group.
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("usermod -aG"))) << Errors.Messages[0].toStdString();
}

TEST_F(PortsTest, CommandLinePortIsAddedAndOpened)
{
    StartupOptions options;
    options.Port = Pty.SlavePath();
    ApplyStartupOptions(*Form, Errors.Report, options);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Ports().Port().DeviceName(), Pty.SlavePath());
    EXPECT_EQ(Form->Controls().ComboBoxPorts->currentText(), Pty.SlavePath());
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts), ListedEntries() << Pty.SlavePath());
    EXPECT_EQ(StatusBarOf(*Form)->currentMessage(), QLatin1Char(' ') + Pty.SlavePath() + QStringLiteral(": 4800 baud "));
    Send(Sentence);
    EXPECT_EQ(Form->Controls().Label1->text(), QStringLiteral("4.0 Knots"));

    // The same path again is not listed twice; the loss of its device is reported.
    ApplyStartupOptions(*Form, Errors.Report, options);
    // The second call found the path already in the list and must reuse that entry.
    EXPECT_EQ(Items(Form->Controls().ComboBoxPorts).count(Pty.SlavePath()), 1);
    Pty.CloseMaster();
    ProcessEvents(200);
    EXPECT_FALSE(Form->Ports().Port().Active());
    // The one message is about the lost device; opening the same path twice added none.
    EXPECT_EQ(Errors.Messages.size(), 1);
}

// A --port that cannot be opened is named once in its error, and the panel tells the truth
// about the port: a port running before runs on, and without one none is shown open.
TEST_F(PortsTest, CommandLinePortThatCannotBeOpenedIsReported)
{
    // Each round starts with a new form and no messages. The first round's failed path must not be
    // stored, or the second would not start clean.
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "with a running port" : "without a port");
        Form.reset();
        MakeForm();
        Errors.Messages.clear();
        if (running) Choose(Pty.SlavePath());
        StartupOptions options;
        options.Port = Folder.Path(QStringLiteral("no-such-device"));
        ApplyStartupOptions(*Form, Errors.Report, options);
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(Errors.Messages[0].contains(SystemMessage(ENOENT))) << Errors.Messages[0].toStdString();
        // The port is given as a full path, so its name and its device path are the same text,
        // which the message must not repeat.
        EXPECT_EQ(Errors.Messages[0].count(options.Port), 1) << Errors.Messages[0].toStdString();
        EXPECT_FALSE(Items(Form->Controls().ComboBoxPorts).contains(options.Port));
        if (running)
            ExpectShownOpen(Pty.SlavePath());
        else
            ExpectShownWithoutPort();
    }
}

// Uses the port class without a window. Closing a closed port and opening an open one must do
// nothing; a new name is refused with an exception while open, but the baud rate may change at any
// time.
TEST(ComPort, RefusesANewNameWhileOpenAndIgnoresRepeatedStates)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    ErrorReport errors;
    TComPort port(errors);
    port.SetDeviceName(pty.SlavePath());
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    port.SetActive(true);
    port.SetActive(true);
    EXPECT_TRUE(port.Active());
    EXPECT_THROW(port.SetDeviceName(QStringLiteral("ttyS0")), EPlatformError);
    EXPECT_EQ(port.DeviceName(), pty.SlavePath());
    port.SetBaudRate(9600);
    EXPECT_EQ(port.BaudRate(), 9600);
    port.SetActive(false);
    EXPECT_FALSE(port.Active());
    // The name is only set and not opened, so the machine need not have a ttyS0.
    port.SetDeviceName(QStringLiteral("ttyS0"));
    EXPECT_EQ(port.DeviceName(), QStringLiteral("ttyS0"));
}

TEST(ComPort, PortInUseByAnotherProgramIsNamedSo)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    ErrorReport errors;
    TComPort first(errors), second(errors);
    first.SetDeviceName(pty.SlavePath());
    first.SetActive(true);
    ASSERT_TRUE(first.Active());
    second.SetDeviceName(pty.SlavePath());
    // Caught by hand instead of with EXPECT_THROW, because the text of the message is what
    // matters. It must say that the port is in use and leave out the advice on rights, which would
    // mislead here.
    try {
        second.SetActive(true);
        ADD_FAILURE() << "a port in use opened a second time";
    } catch (const EPlatformError& e) {
        EXPECT_TRUE(e.Message.contains(pty.SlavePath())) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("in use"))) << e.Message.toStdString();
        EXPECT_FALSE(e.Message.contains(QStringLiteral("usermod"))) << e.Message.toStdString();
    }
    // The failed attempt must leave the second port closed and must not disturb the first.
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(first.Active());
}

TEST(ComPort, PortNamesAndPathsLeadToDevices)
{
    // A bare name gets /dev/ in front; a path that is already complete stays as it is.
    EXPECT_EQ(DevicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(DevicePath(QStringLiteral("/dev/pts/7")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(SerialPortPrefix(), QStringLiteral("tty"));

    EXPECT_EQ(SerialPortNames(), SystemPorts());

    EXPECT_FALSE(FindSerialDevice(QString()));
    EXPECT_FALSE(FindSerialDevice(QStringLiteral("ttyKURSLYN9")));
    PseudoTerminal pty;
    // The device exists and can be opened, yet it is not in the system's list, so there is no
    // description to find. Callers have to cope with the empty result.
    EXPECT_FALSE(FindSerialDevice(pty.SlavePath()));
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        // Both the short name and the full path must lead to the same entry. On a machine without
        // serial ports the loop does not run.
        for (const QString& name : {p.portName(), p.systemLocation()}) {
            const std::optional<TDeviceInfo> found = FindSerialDevice(name);
            ASSERT_TRUE(found) << name.toStdString();
            EXPECT_EQ(found->Name, p.portName());
            EXPECT_TRUE(found->FriendlyName.contains(p.portName())) << found->FriendlyName.toStdString();
        }
    }
}

struct ReasonCase {
    const char* what;
    QString reason, expected;
};

class ReasonTest : public ::testing::TestWithParam<ReasonCase> {};

// WithReason joins the two parts with a colon and a space. An empty or blank reason, or the text
// "Unknown error", tells the user nothing, so the message then ends without a colon.
TEST_P(ReasonTest, SystemReasonFollowsOnlyWhenThereIsOne)
{
    EXPECT_EQ(WithReason(QStringLiteral("Cannot open the serial port \"ttyS0\" (/dev/ttyS0)"), GetParam().reason),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonTest,
    ::testing::Values(
        ReasonCase{"given", QStringLiteral("Input/output error"),
                   QStringLiteral("Cannot open the serial port \"ttyS0\" (/dev/ttyS0): Input/output error")},
        ReasonCase{"unknown", QStringLiteral("Unknown error"), QStringLiteral("Cannot open the serial port \"ttyS0\" (/dev/ttyS0)")},
        ReasonCase{"empty", QString(), QStringLiteral("Cannot open the serial port \"ttyS0\" (/dev/ttyS0)")},
        ReasonCase{"blank", QStringLiteral(" "), QStringLiteral("Cannot open the serial port \"ttyS0\" (/dev/ttyS0)")}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.what); });

struct FriendlyCase {
    QString description, manufacturer, expected;
};

class FriendlyNameTest : public ::testing::TestWithParam<FriendlyCase> {};

// The name is the manufacturer, the description and the port in brackets, leaving out what is
// missing.
TEST_P(FriendlyNameTest, BuiltFromWhatTheSystemTells)
{
    EXPECT_EQ(FriendlyNameOf(QStringLiteral("ttyACM0"), GetParam().description, GetParam().manufacturer),
              GetParam().expected);
}

// A manufacturer already named in the description is not repeated: "Prolific" with "Prolific
// USB-to-Serial" gives "Prolific USB-to-Serial (ttyACM0)". A blank description counts as none, and
// with no manufacturer either, the bare port name remains, without brackets.
INSTANTIATE_TEST_SUITE_P(
    Names, FriendlyNameTest,
    ::testing::Values(
        FriendlyCase{QStringLiteral("u-blox 7 - GPS/GNSS Receiver"), QStringLiteral("u-blox AG - www.u-blox.com"),
                     QStringLiteral("u-blox AG - www.u-blox.com u-blox 7 - GPS/GNSS Receiver (ttyACM0)")},
        FriendlyCase{QStringLiteral("USB-Serial Controller"), QString(), QStringLiteral("USB-Serial Controller (ttyACM0)")},
        FriendlyCase{QString(), QStringLiteral("Prolific"), QStringLiteral("Prolific (ttyACM0)")},
        FriendlyCase{QStringLiteral("Prolific USB-to-Serial"), QStringLiteral("Prolific"), QStringLiteral("Prolific USB-to-Serial (ttyACM0)")},
        FriendlyCase{QStringLiteral("  "), QString(), QStringLiteral("ttyACM0")}));

} // namespace
