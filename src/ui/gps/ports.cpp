// Serial port selection and control: the port list, the choice of a port (stored
// in the settings), the start/stop button and the port's state on the panel. Network
// sources are chosen in the same box: two fixed entries and typed addresses.
#include "ui/window/form1.h"
#include "ui/settings/settings_store.h"

#include "core/basis.h"
#include "core/net_source.h"
#include "core/options.h"
#include "sources/baud_searcher.h"
#include "sources/comport.h"
#include "sources/serial_names.h"
#include "ui/instrument/stale_display.h"
#include "platform/error_report.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

namespace {

const QString NoPortChosen = QStringLiteral(
    "No serial port is chosen: pick one from the list, or type its name or device path and press Enter.");

// Two names of one source: one device file, or one network address.
bool SameSource(const QString& a, const QString& b)
{
    if (IsNetworkAddress(a) || IsNetworkAddress(b)) return SourceOfEntry(a) == SourceOfEntry(b);
    return DeviceFile(a) == DeviceFile(b);
}

// What the settings keep of a chosen source (see PortSetting); a null text: nothing.
QString StoredNumber(const QString& name) { return PortSetting(name, SerialPortPrefix()); }

// Opens the named port on a port of its own and closes it again; raises its error when
// it cannot be opened. A connection is not tried that way, so that a server does not see
// a connection come and go: its address is checked, and its failures come later anyway.
void TryAlone(const QString& name, ErrorReport& report)
{
    if (IsNetworkAddress(name)) {
        const TNetAddress address = ParseNetAddress(name);
        if (!address.Ok()) throw EPlatformError(address.Error);
        if (address.Kind != NetKind::Udp) return;
    }
    TComPort trial(report);
    trial.SetDeviceName(name);
    trial.SetActive(true);
}

// Puts the previous port back after the new one failed to open; the error shown is the
// new port's, so a failure here only leaves the port closed.
void RestorePort(TComPort& port, const QString& name, bool wasOpen)
{
    port.SetDeviceName(name);
    if (!wasOpen) return;
    try {
        port.SetActive(true);
    } catch (const EPlatformError&) {
    }
}

} // namespace

void TForm1::BtnRefreshCOMClick()
{
    Panel().ListPorts(SerialPortNames());
    // The chosen port stays selected, and listed even where the system does not list it.
    ShowPortState();
}

void TForm1::ComboBoxPortsChange()
{
    const QString name = Panel().ChosenSource(Panel().Texts()[PanelText::SelectPort]);
    OpenPort(name);
    // The first accepted sentence from the new port enables these again.
    Panel().OfferInstrument(false);
    const QString number = StoredNumber(name);
    if (!number.isNull())
        Settings->Store([&](const QString& file) { IniWriteString(file, QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), number); });
    Panel().ClearLogs();
}

void TForm1::OpenPort(const QString& given)
{
    // The port's state is shown when this ends, whether the port opened or raised its error.
    const auto shown = qScopeGuard([this] { ShowPortState(); });
    if (given.isEmpty()) throw EPlatformError(NoPortChosen);
    const QString name = SourceOfEntry(given);
    // An unusable name must not stop the running port, so it is tried on a port of its
    // own first. The running device is held and cannot be tried that way: it is reopened.
    if (ComPort->Active() && !SameSource(name, ComPort->DeviceName())) TryAlone(name, Report);
    const QString previous = ComPort->DeviceName();
    const bool wasOpen = ComPort->Active();
    try {
        // The component takes a new name only while the port is closed.
        ComPort->SetActive(false);
        ComPort->SetDeviceName(name);
        ComPort->SetBaudRate(Baud->OpeningRate());
        ComPort->SetActive(true);
    } catch (const EPlatformError&) {
        RestorePort(*ComPort, previous, wasOpen);
        throw;
    }
    Baud->Restart();
}

void TForm1::BtnStartStopClick()
{
    // A port that waits for its device to come back is closed by the button as well.
    if (ComPort->Active() || ComPort->AwaitingDevice()) {
        // Closing keeps both logs for reading.
        ComPort->SetActive(false);
        ShowPortState();
        return;
    }
    OpenPort(ComPort->DeviceName());
    // Reception starts with empty logs.
    Panel().ClearLogs();
}

void TForm1::ShowPortInfo()
{
    OldData->ForgetNotice(); // the status bar shows the state from now on
    if (ComPort->IsNetwork() && ComPort->Active()) {
        StatusBar1->showMessage(QStringLiteral(" %1: %2 ").arg(ComPort->DeviceName(), ComPort->SourceState()));
        return;
    }
    // A device the system does not list, such as a pseudo-terminal, is named by its path.
    const std::optional<TDeviceInfo> device = FindSerialDevice(ComPort->DeviceName());
    const QString name = device ? device->FriendlyName : ComPort->DeviceName();
    StatusBar1->showMessage(QLatin1Char(' ') + name + Baud->RateText() + QLatin1Char(' '));
}

void TForm1::ShowPortStatus()
{
    OldData->ForgetNotice();
    const QString name = ComPort->DeviceName();
    if (ComPort->Active())
        ShowPortInfo();
    else if (name.isEmpty())
        StatusBar1->showMessage(QStringLiteral("No COM-port selected!"));
    else if (ComPort->AwaitingDevice())
        StatusBar1->showMessage(QStringLiteral(" %1: closed, the device is gone; waiting for it to come back ").arg(name));
    else if (ComPort->DeviceGone())
        StatusBar1->showMessage(QStringLiteral(" %1: closed, the device is gone ").arg(name));
    else
        StatusBar1->showMessage(QStringLiteral(" %1: closed ").arg(name));
}

void TForm1::ShowPortState()
{
    WatchPort(); // the watchdog hears of every opening, closing and loss
    const QString name = ComPort->DeviceName();
    // A network source has no rate to choose.
    Panel().ShowPortControls(ComPort->Active() || ComPort->AwaitingDevice() ? Panel().Texts()[PanelText::ClosePort] : Panel().Texts()[PanelText::OpenPort],
                             !IsNetworkAddress(name));
    ShowPortStatus();
    Panel().ShowChosenPort(name, Panel().Texts()[PanelText::SelectPort]);
}

void TForm1::WatchPortLoss()
{
    connect(ComPort, &TComPort::Failed, this, &TForm1::ComPortLost);
    // Only the status bar follows a network source's state: typing in the box goes on.
    connect(ComPort, &TComPort::StateChanged, this, &TForm1::ShowPortInfo);
    // A receiver plugged in again: shown open, its rate searched anew when that is the choice.
    connect(ComPort, &TComPort::Reopened, this, [this] {
        ShowPortState();
        Baud->Restart();
    });
}

void TForm1::ComPortLost(const QString& message)
{
    // The port has closed itself and waits for its device, or a network source failed
    // and goes on trying; choosing it again or the start button reopens a closed one.
    ShowPortState();
    throw EPlatformError(message);
}
