/*
 * Keeps a port's name, baud rate and open flag, which SetActive changes.
 */
#include "platform/comport.h"

#include "platform/error_report.h"

TComPort::TComPort(QObject* parent) : QObject(parent) {}
TComPort::~TComPort() = default;

void TComPort::SetDeviceName(const QString& name) { Name = name; }
void TComPort::SetBaudRate(int baud) { Baud = baud; }
bool TComPort::Active() const { return Open; }
void TComPort::SetActive(bool active)
{
    // Thrown before Open is assigned, so a refused activation leaves the port closed; activating
    // an open port or closing a closed one changes nothing.
    if (active && !Open) throw EPlatformError(QStringLiteral("Cannot open serial port %1").arg(Name));
    Open = active;
}
QString TComPort::ReadAnsiString() { return QString(); }
void TComPort::WaitForReadCompletion() {}
void TComPort::EnumComDevicesFromRegistry(QStringList&) {}
bool TComPort::DeviceInfo(const QString&, TDeviceInfo&) { return false; }
