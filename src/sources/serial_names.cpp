/*
 * Lists the system's serial ports and turns a port's name into a description or a device file.
 * Each lookup asks the system afresh, so a device plugged in since the last call is found.
 */
#include "sources/serial_names.h"

#include <QFileInfo>
#include <QSerialPortInfo>

QString SerialPortPrefix() { return QStringLiteral("tty"); }

QStringList SerialPortNames()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) names << info.portName();
    return names;
}

std::optional<TDeviceInfo> FindSerialDevice(const QString& name)
{
    if (name.isEmpty()) return std::nullopt;
    for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) {
        if (name == p.portName() || name == p.systemLocation())
            return TDeviceInfo{p.portName(), FriendlyNameOf(p.portName(), p.description(), p.manufacturer())};
    }
    return std::nullopt;
}

// The maker goes in front unless the description already names it, in either case of letters: "USB
// Serial" by "Acme" on ttyUSB0 gives "Acme USB Serial (ttyUSB0)".
QString FriendlyNameOf(const QString& portName, const QString& description, const QString& manufacturer)
{
    QString text = description.trimmed();
    const QString maker = manufacturer.trimmed();
    if (text.isEmpty())
        text = maker;
    else if (!maker.isEmpty() && !text.contains(maker, Qt::CaseInsensitive))
        text = maker + QLatin1Char(' ') + text;
    if (text.isEmpty()) return portName;
    return text + QStringLiteral(" (") + portName + QLatin1Char(')');
}

QString DevicePath(const QString& name)
{
    if (name.startsWith(QLatin1Char('/'))) return name;
    return QStringLiteral("/dev/") + name;
}

QString DeviceFile(const QString& name)
{
    const QString path = DevicePath(name);
    // The canonical path is empty when the file does not exist, as with an unplugged device; the
    // plain path then stands in.
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}
