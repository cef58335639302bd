#include "ui/ports/port_control.h"

#include "core/basis.h"
#include "core/net_source.h"
#include "core/options.h"
#include "platform/error_report.h"
#include "platform/inifile.h"
#include "sources/baud_searcher.h"
#include "sources/comport.h"
#include "sources/serial_names.h"
#include "ui/instrument/stale_display.h"
#include "ui/panel/control_panel.h"
#include "ui/settings/settings_store.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>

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

PortControl::PortControl(TComPort& port, BaudSearcher& baud, ControlPanel& panel, SettingsStore& settings,
                         StaleDisplay& stale, ErrorReport& report, QObject* parent)
    : QObject(parent), SourcePort(port), Rate(baud), Panel(panel), Settings(settings), Stale(stale), Report(report)
{
    const PanelControls& c = Panel.Controls();
    const auto guarded = [this](void (PortControl::*step)()) {
        return [this, step] { Report.RunGuarded([&] { (this->*step)(); }); };
    };
    connect(c.BtnStartStop, &QPushButton::clicked, this, guarded(&PortControl::StartOrStop));
    connect(c.BtnRefreshCOM, &QPushButton::clicked, this, guarded(&PortControl::ListPorts));
    // A pick from the list opens its port at once; typed text only when Enter confirms it,
    // so that a half-typed name never stops the running port. Text set by code opens nothing.
    connect(c.ComboBoxPorts, &QComboBox::activated, this, guarded(&PortControl::OpenChosen));
    connect(c.ComboBoxPorts->lineEdit(), &QLineEdit::returnPressed, this, guarded(&PortControl::OpenChosen));
    connect(&Panel, &ControlPanel::PortTypingDropped, this, guarded(&PortControl::ShowState));
    // Only a user's pick stores a rate; loading the settings selects one from code.
    connect(c.ComboBoxBaud, &QComboBox::activated, this, guarded(&PortControl::ChooseBaud));
    // The search's rates and its end are shown; a rate found is stored for the next start.
    connect(&Rate, &BaudSearcher::RateChanged, this, &PortControl::ShowState);
    connect(&Rate, &BaudSearcher::RateFound, this,
            [this](int rate) { Settings.Store([rate](const QString& file) { WriteFoundBaud(file, rate); }); });

    connect(&SourcePort, &TComPort::Failed, this, &PortControl::PortLost);
    // Only the status bar follows a network source's state: typing in the box goes on.
    connect(&SourcePort, &TComPort::StateChanged, this, &PortControl::ShowPortInfo);
    // A receiver plugged in again: shown open, its rate searched anew when that is the choice.
    connect(&SourcePort, &TComPort::Reopened, this, [this] {
        ShowState();
        Rate.Restart();
    });
}

QString PortControl::Text(PanelText key) const { return Panel.Texts()[key]; }

PortControl::~PortControl()
{
    if (Lister) Lister->wait();
}

void PortControl::ListPorts()
{
    Listed = true;
    Panel.ListPorts(SerialPortNames());
    // The chosen port stays selected, and listed even where the system does not list it.
    ShowState();
}

void PortControl::ListPortsSoon()
{
    Panel.ListPorts({});
    ShowState();
    Lister.reset(QThread::create([this] {
        const QStringList names = SerialPortNames();
        // Delivered on the window's thread; dropped when a listing came first.
        QMetaObject::invokeMethod(this, [this, names] { ShowListedLate(names); }, Qt::QueuedConnection);
    }));
    Lister->start();
}

// Only the box: what the status bar says at start-up (a settings file's notice, the
// port's state) stays.
void PortControl::ShowListedLate(const QStringList& serialPorts)
{
    if (Listed) return;
    Listed = true;
    Panel.ListPorts(serialPorts);
    Panel.ShowChosenPort(SourcePort.DeviceName(), Text(PanelText::SelectPort));
}

void PortControl::OpenChosen()
{
    const QString name = Panel.ChosenSource(Text(PanelText::SelectPort));
    Open(name);
    // The first accepted sentence from the new port enables these again.
    Panel.OfferInstrument(false);
    const QString number = StoredNumber(name);
    if (!number.isNull())
        Settings.Store([&](const QString& file) { IniWriteString(file, QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), number); });
    Panel.ClearLogs();
}

void PortControl::Open(const QString& given)
{
    // The port's state is shown when this ends, whether the port opened or raised its error.
    const auto shown = qScopeGuard([this] { ShowState(); });
    if (given.isEmpty()) throw EPlatformError(NoPortChosen);
    const QString name = SourceOfEntry(given);
    // An unusable name must not stop the running port, so it is tried on a port of its
    // own first. The running device is held and cannot be tried that way: it is reopened.
    if (SourcePort.Active() && !SameSource(name, SourcePort.DeviceName())) TryAlone(name, Report);
    const QString previous = SourcePort.DeviceName();
    const bool wasOpen = SourcePort.Active();
    try {
        // The component takes a new name only while the port is closed.
        SourcePort.SetActive(false);
        SourcePort.SetDeviceName(name);
        SourcePort.SetBaudRate(Rate.OpeningRate());
        SourcePort.SetActive(true);
    } catch (const EPlatformError&) {
        RestorePort(SourcePort, previous, wasOpen);
        throw;
    }
    Rate.Restart();
}

void PortControl::StartOrStop()
{
    // A port that waits for its device to come back is closed by the button as well.
    if (SourcePort.Active() || SourcePort.AwaitingDevice()) {
        // Closing keeps both logs for reading.
        SourcePort.SetActive(false);
        ShowState();
        return;
    }
    Open(SourcePort.DeviceName());
    // Reception starts with empty logs.
    Panel.ClearLogs();
}

void PortControl::ShowPortInfo()
{
    Stale.ForgetNotice(); // the status bar shows the state from now on
    if (SourcePort.IsNetwork() && SourcePort.Active()) {
        emit StatusShown(QStringLiteral(" %1: %2 ").arg(SourcePort.DeviceName(), SourcePort.SourceState()));
        return;
    }
    // A device the system does not list, such as a pseudo-terminal, is named by its path.
    const std::optional<TDeviceInfo> device = FindSerialDevice(SourcePort.DeviceName());
    const QString name = device ? device->FriendlyName : SourcePort.DeviceName();
    emit StatusShown(QLatin1Char(' ') + name + Rate.RateText() + QLatin1Char(' '));
}

void PortControl::ShowStatus()
{
    Stale.ForgetNotice();
    const QString name = SourcePort.DeviceName();
    if (SourcePort.Active())
        ShowPortInfo();
    else if (name.isEmpty())
        emit StatusShown(QStringLiteral("No COM-port selected!"));
    else if (SourcePort.AwaitingDevice())
        emit StatusShown(QStringLiteral(" %1: closed, the device is gone; waiting for it to come back ").arg(name));
    else if (SourcePort.DeviceGone())
        emit StatusShown(QStringLiteral(" %1: closed, the device is gone ").arg(name));
    else
        emit StatusShown(QStringLiteral(" %1: closed ").arg(name));
}

void PortControl::ShowState()
{
    Stale.ShowFreshness(); // the watchdog hears of every opening, closing and loss
    const QString name = SourcePort.DeviceName();
    // A network source has no rate to choose.
    const bool open = SourcePort.Active() || SourcePort.AwaitingDevice();
    Panel.ShowPortControls(Text(open ? PanelText::ClosePort : PanelText::OpenPort), !IsNetworkAddress(name));
    ShowStatus();
    Panel.ShowChosenPort(name, Text(PanelText::SelectPort));
}

void PortControl::PortLost(const QString& message)
{
    // The port has closed itself and waits for its device, or a network source failed
    // and goes on trying; choosing it again or the start button reopens a closed one.
    ShowState();
    throw EPlatformError(message);
}

void PortControl::ShowBaudChoice()
{
    QComboBox* box = Panel.Controls().ComboBoxBaud;
    box->setCurrentIndex(box->findData(Rate.Choice()));
}

// The choice stored and handed to the port's rate search, which applies it at once.
void PortControl::ChooseBaud()
{
    const int choice = Panel.Controls().ComboBoxBaud->currentData().toInt();
    const auto shown = qScopeGuard([this] { ShowState(); });
    Settings.Store([choice](const QString& file) { WriteBaud(file, choice); });
    Rate.Choose(choice);
}
