// Choosing, opening and closing the serial port; its description; --port.
#include "support/gps_feed.h"
#include "support/settings_rights.h"

#include "app/startup.h"
#include "platform/comport.h"
#include "platform/memo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QStatusBar>

#include <cerrno>
#include <cstring>

namespace {

const QByteArray Sentence = Nmea("GPRMC,120000,A,5525.0000,N,01040.0000,E,4.0,90.0,151226,,,A");
const QByteArray Other = Nmea("GPRMC,120001,A,5525.0000,N,01040.0000,E,5.0,91.0,151226,,,A");

QStringList SystemPorts()
{
    QStringList names;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) names << p.portName();
    return names;
}

QStringList Items(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

class PortsTest : public GpsFeedTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Pty.IsOpen());
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[COMPORT]\r\nNUMBER=0\r\n[BELLS]\r\nSHIPBELL=DISABLED\r\n");
        MakeForm();
        Errors.Messages.clear();
        Form->SpeedUnitFactorReal = 1.0;
        Form->SpeedUnitStr = QStringLiteral("Knots");
    }
    // Picks the entry as a user does from the list.
    void Choose(const QString& entry)
    {
        QComboBox* box = Form->ComboBoxPorts;
        int index = box->findText(entry);
        if (index < 0) {
            box->addItem(entry);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    QString StoredNumber() const
    {
        return IniReadString(Folder.Path(QStringLiteral("Kurslyn.ini")), QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QStringLiteral("(none)"));
    }
};

TEST_F(PortsTest, WindowListsTheSystemsPortsAndPromptsForOne)
{
    EXPECT_EQ(Items(Form->ComboBoxPorts), SystemPorts());
    EXPECT_EQ(Form->ComboBoxPorts->currentText(), Form->LangSelectComPortStr);
    EXPECT_EQ(Form->StatusBar1->currentMessage(), QStringLiteral("No COM-port selected!"));
    EXPECT_FALSE(Form->ComPort->Active());
}

TEST_F(PortsTest, ChoosingAPortOpensItStoresItsNumberAndStartsEmptyLogs)
{
    OpenPort();
    Send(Sentence);
    ASSERT_EQ(Form->Memo2->LineCount(), 1);
    ASSERT_TRUE(Form->BtnFullScreen->isEnabled());
    Form->ComPort->SetActive(false);
    Form->BtnStartStop->setText(QStringLiteral("caption"));

    Choose(Pty.SlavePath());

    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(Form->ComPort->Active());
    EXPECT_EQ(Form->ComPort->DeviceName(), Pty.SlavePath());
    EXPECT_EQ(Form->ComPort->BaudRate(), 4800);
    // The entry without its first three characters, as "ttyUSB0" is stored as "USB0".
    EXPECT_EQ(StoredNumber(), Pty.SlavePath().mid(3));
    EXPECT_TRUE(Form->MemoINI->Lines().contains(QStringLiteral("NUMBER=") + Pty.SlavePath().mid(3)))
        << Form->MemoINI->Text().toStdString();
    EXPECT_EQ(Form->Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Memo2->LineCount(), 0);
    EXPECT_EQ(Form->PBar1->value(), 0);
    EXPECT_EQ(Form->Memo1Lb->text(), QStringLiteral("0 lines:"));
    EXPECT_EQ(Form->Memo2Lb->text(), QStringLiteral("0 $GPRMC filtered lines:"));
    EXPECT_FALSE(Form->BtnFullScreen->isEnabled());
    EXPECT_FALSE(Form->BtnTest360->isEnabled());
    EXPECT_TRUE(Form->GPSImg->isHidden());
    EXPECT_EQ(Form->BtnStartStop->text(), QStringLiteral("caption"));
    // A pseudo-terminal is not in the system's device list: the status bar keeps its text.
    EXPECT_EQ(Form->StatusBar1->currentMessage(), QStringLiteral("No COM-port selected!"));

    Send(Other);
    EXPECT_EQ(Form->Memo2->LineCount(), 1);
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("5.0 Knots"));
    EXPECT_TRUE(Form->BtnFullScreen->isEnabled());
}

// A port name as the system lists it ("ttyXYZ"), standing for the pseudo-terminal:
// a link in /dev, made only where the test may write there.
class NamedPort {
public:
    explicit NamedPort(const QString& target)
        : Name(QStringLiteral("ttyKURSLYN%1").arg(QCoreApplication::applicationPid()))
    {
        Made = QFile::link(target, QStringLiteral("/dev/") + Name);
    }
    ~NamedPort()
    {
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
    ASSERT_TRUE(Form->ComPort->Active());
    EXPECT_EQ(Form->ComPort->DeviceName(), port.Name);
    EXPECT_EQ(StoredNumber(), port.Name.mid(3));
    EXPECT_TRUE(StoredNumber().startsWith(QStringLiteral("KURSLYN")));
    Send(Sentence);
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("4.0 Knots"));
}

struct FailedChoice {
    const char* what;
    QString entry;    // chosen from the list; empty: text typed into the box
    QString message;  // part of the shown error
};

class FailedChoiceTest : public PortsTest, public ::testing::WithParamInterface<FailedChoice> {};

TEST_P(FailedChoiceTest, ShowsTheErrorAndKeepsTheRest)
{
    OpenPort();
    Send(Sentence);
    QByteArray settings = Folder.Read(QStringLiteral("Kurslyn.ini"));
    Form->StatusBar1->showMessage(QStringLiteral(" previous port "));

    if (!GetParam().entry.isEmpty()) {
        Choose(GetParam().entry);
    } else {
        Choose(Pty.SlavePath());
        ASSERT_TRUE(Form->ComPort->Active());
        Send(Other);
        settings = Folder.Read(QStringLiteral("Kurslyn.ini"));
        Errors.Messages.clear();
        Form->ComboBoxPorts->setEditText(QStringLiteral("ttyUS"));
        emit Form->ComboBoxPorts->lineEdit()->textEdited(QStringLiteral("ttyUS"));
    }

    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(GetParam().message)) << Errors.Messages[0].toStdString();
    EXPECT_FALSE(Form->ComPort->Active());
    EXPECT_EQ(Form->ComPort->DeviceName(), GetParam().entry);
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), settings);
    EXPECT_EQ(Form->StatusBar1->currentMessage(), QStringLiteral(" previous port "));
    EXPECT_EQ(Form->Memo2->LineCount(), 1);
    EXPECT_FALSE(Form->BtnFullScreen->isEnabled());
    EXPECT_FALSE(Form->BtnTest360->isEnabled());
    EXPECT_TRUE(Form->GPSImg->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FailedChoiceTest,
    ::testing::Values(FailedChoice{"missing", QStringLiteral("ttyKURSLYN9"), SystemMessage(ENOENT)},
                      FailedChoice{"typed", QString(), QStringLiteral("no port name")}),
    [](const ::testing::TestParamInfo<FailedChoice>& info) { return std::string(info.param.what); });

TEST_F(PortsTest, MissingPortErrorNamesTheDevice)
{
    Choose(QStringLiteral("ttyKURSLYN9"));
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("/dev/ttyKURSLYN9"))) << Errors.Messages[0].toStdString();
}

TEST_F(PortsTest, StartStopClosesKeepingTheLogsAndOpensWithEmptyLogs)
{
    OpenPort();
    Send(Sentence);
    Form->BtnStartStop->click();
    EXPECT_FALSE(Form->ComPort->Active());
    EXPECT_EQ(Form->BtnStartStop->text(), Form->LangBtnOpenStr);
    EXPECT_EQ(Form->Memo1->LineCount(), 1);
    EXPECT_EQ(Form->Memo2->LineCount(), 1);

    Form->BtnStartStop->click();
    EXPECT_TRUE(Form->ComPort->Active());
    EXPECT_EQ(Form->BtnStartStop->text(), Form->LangBtnCloseStr);
    EXPECT_EQ(Form->Memo1->LineCount(), 0);
    EXPECT_EQ(Form->Memo2->LineCount(), 0);
    EXPECT_EQ(Form->Memo1Lb->text(), QStringLiteral("0 lines:"));
    Send(Sentence);
    EXPECT_EQ(Form->Memo2->LineCount(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(PortsTest, StartBeforeAnyChoiceTriesTheStoredDefaultName)
{
    ASSERT_FALSE(Form->ComPort->Active());
    Form->BtnStartStop->setText(QStringLiteral("caption"));
    Form->BtnStartStop->click();
    EXPECT_FALSE(Form->ComPort->Active());
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("COM2"))) << Errors.Messages[0].toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(SystemMessage(ENOENT))) << Errors.Messages[0].toStdString();
    EXPECT_EQ(Form->BtnStartStop->text(), Form->LangBtnCloseStr);
}

TEST_F(PortsTest, RefreshingKeepsAnOpenPortReceiving)
{
    OpenPort();
    Form->ComboBoxPorts->addItem(QStringLiteral("stale entry"));
    Form->ComboBoxPorts->setCurrentIndex(Form->ComboBoxPorts->count() - 1);
    Form->BtnRefreshCOM->click();
    EXPECT_EQ(Items(Form->ComboBoxPorts), SystemPorts());
    EXPECT_EQ(Form->ComboBoxPorts->currentText(), Form->LangSelectComPortStr);
    EXPECT_TRUE(Form->ComPort->Active());
    Send(Sentence);
    EXPECT_EQ(Form->Memo2->LineCount(), 1);
}

TEST_F(PortsTest, PermissionDeniedSaysHowToGetTheRight)
{
    WithoutFileOverride plainUser;
    if (!plainUser.Active()) GTEST_SKIP() << "cannot give up the right to ignore file permissions";
    SetMode(Pty.SlavePath(), 0);
    Choose(Pty.SlavePath());
    SetMode(Pty.SlavePath(), 0620);
    EXPECT_FALSE(Form->ComPort->Active());
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(SystemMessage(EACCES))) << Errors.Messages[0].toStdString();
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("usermod -aG"))) << Errors.Messages[0].toStdString();
}

TEST_F(PortsTest, CommandLinePortIsAddedAndOpened)
{
    StartupOptions options;
    options.Port = Pty.SlavePath();
    ApplyStartupOptions(*Form, options);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_TRUE(Form->ComPort->Active());
    EXPECT_EQ(Form->ComPort->DeviceName(), Pty.SlavePath());
    EXPECT_EQ(Form->ComboBoxPorts->currentText(), Pty.SlavePath());
    EXPECT_EQ(Items(Form->ComboBoxPorts), SystemPorts() << Pty.SlavePath());
    EXPECT_EQ(Form->StatusBar1->currentMessage(), QLatin1Char(' ') + Pty.SlavePath() + QLatin1Char(' '));
    Send(Sentence);
    EXPECT_EQ(Form->Label1->text(), QStringLiteral("4.0 Knots"));

    // The same path again is not listed twice; the loss of its device is reported.
    ApplyStartupOptions(*Form, options);
    EXPECT_EQ(Items(Form->ComboBoxPorts).count(Pty.SlavePath()), 1);
    Pty.CloseMaster();
    ProcessEvents(200);
    EXPECT_FALSE(Form->ComPort->Active());
    EXPECT_EQ(Errors.Messages.size(), 1);
}

TEST_F(PortsTest, CommandLinePortThatCannotBeOpenedIsReported)
{
    StartupOptions options;
    options.Port = Folder.Path(QStringLiteral("no-such-device"));
    ApplyStartupOptions(*Form, options);
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(SystemMessage(ENOENT))) << Errors.Messages[0].toStdString();
    EXPECT_FALSE(Form->ComPort->Active());
}

TEST(ComPort, RefusesANewNameWhileOpenAndIgnoresRepeatedStates)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    TComPort port;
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
    port.SetDeviceName(QStringLiteral("ttyS0"));
    EXPECT_EQ(port.DeviceName(), QStringLiteral("ttyS0"));
}

TEST(ComPort, PortInUseByAnotherProgramIsNamedSo)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    TComPort first, second;
    first.SetDeviceName(pty.SlavePath());
    first.SetActive(true);
    ASSERT_TRUE(first.Active());
    second.SetDeviceName(pty.SlavePath());
    try {
        second.SetActive(true);
        ADD_FAILURE() << "a port in use opened a second time";
    } catch (const EPlatformError& e) {
        EXPECT_TRUE(e.Message.contains(pty.SlavePath())) << e.Message.toStdString();
        EXPECT_TRUE(e.Message.contains(QStringLiteral("in use"))) << e.Message.toStdString();
        EXPECT_FALSE(e.Message.contains(QStringLiteral("usermod"))) << e.Message.toStdString();
    }
    EXPECT_FALSE(second.Active());
    EXPECT_TRUE(first.Active());
}

TEST(ComPort, PortNamesAndPathsLeadToDevices)
{
    EXPECT_EQ(TComPort::DevicePath(QStringLiteral("ttyUSB0")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(TComPort::DevicePath(QStringLiteral("/dev/pts/7")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(TComPort::PortPrefix(), QStringLiteral("tty"));

    QStringList list{QStringLiteral("kept")};
    TComPort::EnumComDevicesFromRegistry(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")} + SystemPorts());

    TDeviceInfo info;
    EXPECT_FALSE(TComPort::DeviceInfo(QString(), info));
    EXPECT_FALSE(TComPort::DeviceInfo(QStringLiteral("ttyKURSLYN9"), info));
    PseudoTerminal pty;
    EXPECT_FALSE(TComPort::DeviceInfo(pty.SlavePath(), info));
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        for (const QString& name : {p.portName(), p.systemLocation()}) {
            TDeviceInfo found;
            ASSERT_TRUE(TComPort::DeviceInfo(name, found)) << name.toStdString();
            EXPECT_EQ(found.Name, p.portName());
            EXPECT_TRUE(found.FriendlyName.contains(p.portName())) << found.FriendlyName.toStdString();
        }
    }
}

struct FriendlyCase {
    QString description, manufacturer, expected;
};

class FriendlyNameTest : public ::testing::TestWithParam<FriendlyCase> {};

TEST_P(FriendlyNameTest, BuiltFromWhatTheSystemTells)
{
    EXPECT_EQ(TComPort::FriendlyNameOf(QStringLiteral("ttyACM0"), GetParam().description, GetParam().manufacturer),
              GetParam().expected);
}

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
