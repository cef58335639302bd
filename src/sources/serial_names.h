// The system's serial port names: the list of them, the description of a device, the
// device file a name stands for, and the prefix the settings strip from a name.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Serial names on this system share this prefix ("ttyUSB0"); settings store the rest.
QString SerialPortPrefix();

// The system's serial port names ("ttyUSB0", "ttyS0" ...).
QStringList SerialPortNames();

struct TDeviceInfo {
    QString Name;         // the port's name, e.g. ttyUSB0
    QString FriendlyName; // the system's description of the device
};

// The listed device whose name ("ttyUSB0") or path ("/dev/ttyUSB0") is given; none for
// a device the system does not list, such as a pseudo-terminal.
std::optional<TDeviceInfo> FindSerialDevice(const QString& name);

// The display name built from what the system tells about a device.
QString FriendlyNameOf(const QString& portName, const QString& description, const QString& manufacturer);

// The device file a port name stands for: "ttyUSB0" is /dev/ttyUSB0, a path is itself.
QString DevicePath(const QString& name);
// The device file behind a name, links followed: "ttyS0", "/dev/ttyS0" and a link to it are one device.
QString DeviceFile(const QString& name);
