#include "sources/comport.h"

#include "core/fix_watchdog.h"
#include "core/net_source.h"
#include "platform/error_report.h"
#include "sources/net_link.h"
#include "sources/serial_names.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include <QSerialPort>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the user can do about a port that did not open, on lines of its own; empty when
// the system's reason says it all.
QString OpenFailureHint(const QString& path, QSerialPort::SerialPortError error)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat status {};
    if (::stat(file.constData(), &status) == 0 && !S_ISCHR(status.st_mode))
        return QStringLiteral("\nIt is not a serial device.");
    if (error != QSerialPort::PermissionError) return QString();
    // Qt reports a port locked by another program as a permission error too.
    if (::faccessat(AT_FDCWD, file.constData(), R_OK, AT_EACCESS) != 0 && errno == EACCES) {
        QString group = QFileInfo(path).group();
        if (group.isEmpty() || group == QLatin1String("root")) group = QStringLiteral("dialout");
        return QStringLiteral("\nYour user may not use serial ports. Add it to the group \"%1\" with\n"
                              "    sudo usermod -aG %1 $USER\n"
                              "then log out and in again.").arg(group);
    }
    return QStringLiteral("\nThe port is in use by another program.");
}

} // namespace

TComPort::TComPort(ErrorReport& report, QObject* parent)
    : QObject(parent), Report(report), StaleSeconds(DefaultStaleSeconds) {}

TComPort::~TComPort()
{
    CloseLink();
    if (Port && Port->isOpen()) Port->close();
}

QString TComPort::Title() const
{
    if (IsNetwork()) return QStringLiteral("\"%1\"").arg(Name);
    // A port given by its path is named once; a listed name is followed by its device file.
    const QString path = DevicePath(Name);
    if (path == Name) return QStringLiteral("\"%1\"").arg(Name);
    return QStringLiteral("\"%1\" (%2)").arg(Name, path);
}

void TComPort::SetDeviceName(const QString& name)
{
    if (Active())
        throw EPlatformError(QStringLiteral("The %1 \"%2\" is open: close it before choosing another one.")
                                 .arg(IsNetwork() ? QStringLiteral("source") : QStringLiteral("serial port"), Name));
    if (name != Name) {
        Gone = false;
        StopAwaiting();
    }
    CloseLink(); // a network source that gave up
    Name = name;
}

bool TComPort::IsNetwork() const { return IsNetworkAddress(Name); }

void TComPort::SetBaudRate(int baud)
{
    Baud = baud;
    if (Port && Port->isOpen() && !Port->setBaudRate(baud))
        throw EPlatformError(WithReason(QStringLiteral("Cannot set %1 baud on the serial port %2").arg(baud).arg(Title()), Port->errorString()));
}

bool TComPort::Active() const { return Link ? Link->Running() : Port && Port->isOpen(); }

void TComPort::SetActive(bool active)
{
    if (!active) StopAwaiting();
    if (active == Active()) return;
    if (!active) {
        if (Link) return CloseLink();
        Port->close();
        return;
    }
    if (IsNetwork()) return OpenLink();
    CloseLink();
    if (Name.isEmpty()) throw EPlatformError(QStringLiteral("Cannot open the serial port: no port name was given."));
    if (!Port) {
        Port = new QSerialPort(this);
        connect(Port, &QSerialPort::readyRead, this, &TComPort::HandleReadyRead);
        connect(Port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { HandleError(e); });
    }
    const QString path = DevicePath(Name);
    Port->setPortName(path);
    // Received bytes wait in the port's buffer until the handler reads them all.
    Port->setReadBufferSize(0);
    if (!Port->open(QIODevice::ReadOnly)) {
        const QString message = WithReason(QStringLiteral("Cannot open the serial port %1").arg(Title()), Port->errorString()) +
                                OpenFailureHint(path, Port->error());
        Port->clearError();
        throw EPlatformError(message);
    }
    const bool settled = Port->setBaudRate(Baud) && Port->setDataBits(QSerialPort::Data8) &&
                         Port->setParity(QSerialPort::NoParity) && Port->setStopBits(QSerialPort::OneStop) &&
                         Port->setFlowControl(QSerialPort::NoFlowControl);
    if (!settled) {
        const QString message = WithReason(QStringLiteral("Cannot set up the serial port %1").arg(Title()), Port->errorString());
        Port->close();
        Port->clearError();
        throw EPlatformError(message);
    }
    Gone = false;
    StopAwaiting();
}

QString TComPort::ReadAnsiString()
{
    QByteArray bytes;
    bytes.swap(Injected);
    if (Link)
        bytes += Link->TakeReceived();
    else if (Active())
        bytes += Port->readAll();
    BytesRead += bytes.size();
    return QString::fromLatin1(bytes);
}

void TComPort::InjectReceived(const QByteArray& bytes)
{
    Injected += bytes;
    emit Received();
}

void TComPort::HandleReadyRead()
{
    emit Received();
}

void TComPort::HandleError(int error)
{
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError) return;
    if (!Active() || Closing) return;
    // Left open, a port whose device is gone reports this error without end, at full speed.
    Closing = true;
    const QString reason = Port->errorString();
    Port->close();
    Port->clearError();
    Closing = false;
    Gone = true;
    AwaitDevice();
    Tell(WithReason(QStringLiteral("The serial port %1 was closed because its device is gone").arg(Title()), reason));
}

void TComPort::AwaitDevice()
{
    if (!DeviceWatch) {
        DeviceWatch = new QTimer(this);
        connect(DeviceWatch, &QTimer::timeout, this, &TComPort::LookForDevice);
    }
    DeviceWatch->start(SecondMs);
}

void TComPort::StopAwaiting()
{
    if (DeviceWatch) DeviceWatch->stop();
}

bool TComPort::AwaitingDevice() const { return DeviceWatch && DeviceWatch->isActive(); }

// One look at the device file a second costs next to nothing while the device is away.
void TComPort::LookForDevice()
{
    struct stat status {};
    if (::stat(QFile::encodeName(DevicePath(Name)).constData(), &status) != 0 || !S_ISCHR(status.st_mode)) return;
    try {
        SetActive(true);
    } catch (const EPlatformError&) {
        // A device just plugged in gets its rights a moment after it appears: the next look tries again.
        return;
    }
    Report.RunGuarded([this] { emit Reopened(); });
}

void TComPort::Tell(const QString& message)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&TComPort::Failed)))
        Report.RunGuarded([&] { emit Failed(message); });
    else
        Report.Show(message);
}

void TComPort::OpenLink()
{
    const TNetAddress address = ParseNetAddress(Name);
    if (!address.Ok()) throw EPlatformError(address.Error);
    CloseLink();
    std::unique_ptr<TNetLink> link = TNetLink::Make(address);
    link->SetSecondLength(SecondMs);
    link->SetStaleSeconds(StaleSeconds);
    link->SetHostLookup(HostLookup);
    link->SetSettingsFolder(SettingsFolder);
    connect(link.get(), &TNetLink::DataArrived, this, &TComPort::HandleReadyRead);
    connect(link.get(), &TNetLink::StateChanged, this, [this] { Report.RunGuarded([this] { emit StateChanged(); }); });
    connect(link.get(), &TNetLink::Failure, this, &TComPort::Tell);
    link->Open();
    Link = link.release();
    Link->setParent(this);
}

void TComPort::CloseLink()
{
    if (!Link) return;
    // It may be inside one of its own events: it goes when that has ended, and says nothing more.
    Link->disconnect(this);
    Link->Close();
    Link->deleteLater();
    Link = nullptr;
}

void TComPort::SetStaleSeconds(int seconds)
{
    StaleSeconds = seconds;
    if (Link) Link->SetStaleSeconds(seconds);
}

QString TComPort::SourceState() const { return Link && Link->Running() ? Link->State() : QString(); }
