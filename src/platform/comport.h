// The serial port component: port names from the system's list, opening by name,
// all waiting bytes read at once, and the received-characters event on the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

struct TDeviceInfo {
    QString Name;         // the port's name, e.g. ttyUSB0
    QString FriendlyName; // the system's description of the device
};

class TComPort : public QObject {
    Q_OBJECT
public:
    explicit TComPort(QObject* parent = nullptr);
    ~TComPort() override;

    // Serial names on this system share this prefix ("ttyUSB0"); settings store the rest.
    static QString PortPrefix() { return QStringLiteral("tty"); }

    QString DeviceName() const { return Name; }
    void SetDeviceName(const QString& name);
    int BaudRate() const { return Baud; }
    void SetBaudRate(int baud);
    bool Active() const;
    // Opening raises EPlatformError with the system's message and stays closed.
    void SetActive(bool active);

    QString ReadAnsiString();
    void WaitForReadCompletion();

    std::function<void()> OnRxChar;

    // Appends the system's serial port names to the list (does not clear it).
    static void EnumComDevicesFromRegistry(QStringList& list);
    static bool DeviceInfo(const QString& name, TDeviceInfo& info);

private:
    QString Name = QStringLiteral("COM2");
    int Baud = 4800;
    bool Open = false;
};
