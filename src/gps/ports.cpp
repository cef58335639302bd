// Serial port selection and control: the port list, the choice of a port (stored
// in the settings), the start/stop button and the port's description in the status bar.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/comport.h"
#include "platform/error_report.h"
#include "platform/memo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {

void ClearLogs(TForm1& f)
{
    f.Memo1->Clear();
    f.Memo2->Clear();
    f.PBar1->setValue(f.Memo1->LineCount());
    f.Memo1Lb->setText(IntToText(f.Memo1->LineCount()) + QLatin1Char(' ') + f.LangLinesStr);
    f.Memo2Lb->setText(IntToText(f.Memo2->LineCount()) + QStringLiteral(" $GPRMC ") + f.LangFilteredLinesStr);
}

} // namespace

void TForm1::BtnRefreshCOMClick(QObject*)
{
    ComboBoxPorts->clear();
    QStringList ports;
    TComPort::EnumComDevicesFromRegistry(ports);
    ComboBoxPorts->addItems(ports);
    // Adding to an empty box selects its first item; the box shows the prompt instead.
    ComboBoxPorts->setCurrentIndex(-1);
    ComboBoxPorts->setEditText(LangSelectComPortStr);
}

void TForm1::ComboBoxPortsChange(QObject*)
{
    // 1. The first sentence from the new port enables these again.
    GPSImg->hide();
    BtnFullScreen->setEnabled(false);
    BtnTest360->setEnabled(false);
    // 2. Typed text selects no item: the box then shows something other than its current item.
    const int index = ComboBoxPorts->currentIndex();
    QString s;
    if (index >= 0 && ComboBoxPorts->currentText() == ComboBoxPorts->itemText(index)) s = ComboBoxPorts->itemText(index);
    // 3.
    ComPort->SetActive(false);
    ComPort->SetDeviceName(s);
    ComPort->SetBaudRate(4800);
    ComPort->SetActive(true);
    // 4.
    ShowPortInfo();
    // 5. "ttyUSB0" is stored as "USB0".
    IniWriteString(SettingsFile(), QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), s.mid(TComPort::PortPrefix().size()));
    // 6.
    MemoINI->LoadFromFile(SettingsFile());
    // 7.
    ClearLogs(*this);
}

void TForm1::BtnStartStopClick(QObject*)
{
    if (ComPort->Active()) {
        BtnStartStop->setText(LangBtnOpenStr);
    } else {
        BtnStartStop->setText(LangBtnCloseStr);
        ClearLogs(*this);
    }
    ComPort->SetActive(!ComPort->Active());
}

void TForm1::ShowPortInfo()
{
    TDeviceInfo info;
    if (TComPort::DeviceInfo(ComPort->DeviceName(), info))
        StatusBar1->showMessage(QLatin1Char(' ') + info.FriendlyName + QLatin1Char(' '));
}

void TForm1::WatchPortLoss()
{
    if (ComPort->OnError) return;
    ComPort->OnError = [this](const QString& message) { ComPortLost(ComPort, message); };
}

void TForm1::ComPortLost(QObject*, const QString& message)
{
    // The port has closed itself; choosing it again or the start button reopens it.
    StatusBar1->showMessage(QStringLiteral(" %1: closed, the device is gone ").arg(ComPort->DeviceName()));
    BtnStartStop->setText(LangBtnOpenStr);
    throw EPlatformError(message);
}
