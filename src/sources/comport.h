// The serial port component: opening by name (see serial_names.h for the names),
// all waiting bytes read at once, and the received-characters event on the main thread.
// A name with "://" stands for a network source (udp://, tcp://, gpsd://, signalk://), read
// the same way.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class ErrorReport;
class QSerialPort;
class QTimer;
class TNetLink;

class TComPort : public QObject {
    Q_OBJECT
public:
    // Errors raised in its events (a network source that fails with nobody listening to
    // Failed) are shown by the report.
    explicit TComPort(ErrorReport& report, QObject* parent = nullptr);
    ~TComPort() override;

    QString DeviceName() const { return Name; }
    // A name from the port list ("ttyUSB0", opened as /dev/ttyUSB0) or an absolute
    // device path (a pseudo-terminal's slave), or a network source's address
    // ("udp://:10110", "tcp://host:port", "gpsd://host[:port]"). Refused while the port is open.
    void SetDeviceName(const QString& name);
    // The name stands for a network source; the baud rate does not apply to it.
    bool IsNetwork() const;
    int BaudRate() const { return Baud; }
    // Applied at once to an open port, otherwise at the next opening.
    void SetBaudRate(int baud);
    // A network source is active while it is chosen and running, also while it waits
    // to reconnect.
    bool Active() const;
    // Opening (8 data bits, no parity, one stop bit, no flow control) raises
    // EPlatformError with the system's message and stays closed. A network source
    // raises it for a bad address or a UDP port it cannot listen on; a connection
    // that fails later is told through Failed.
    void SetActive(bool active);
    // What an active network source is doing ("connected", "reconnecting in 4 s",
    // "listening, no data yet", "listening, no data for 0:20" ...); empty for a serial port.
    QString SourceState() const;
    // How long one second lasts for a network source's reconnect waits and silences, and
    // for the looks for a serial device that went away (from the next opening); tests shorten it.
    void SetSecondLength(int milliseconds) { SecondMs = milliseconds; }
    // The watchdog's stale time, from which a network source's limit of silence follows.
    void SetStaleSeconds(int seconds);
    // Where a network source looks up its host's name (see TNetLink::SetHostLookup); from
    // the next opening.
    void SetHostLookup(std::function<QString(const QString& host)> lookup) { HostLookup = std::move(lookup); }
    // The folder of the user's settings, where a Signal K source finds its access token
    // (see TNetLink::SetSettingsFolder); from the next opening.
    void SetSettingsFolder(const QString& folder) { SettingsFolder = folder; }

    // Every byte waiting in the input buffer, one character per byte (Latin-1).
    QString ReadAnsiString();

    // True after the port closed itself because its device went away, until it is
    // opened again or given another name.
    bool DeviceGone() const { return Gone; }
    // After its device went away the port looks for the device file once a second and
    // opens it again by itself when it is back (a receiver plugged in again under the
    // same name, or its /dev/serial/by-id link made anew). Closing the port or giving
    // it another name ends the wait.
    bool AwaitingDevice() const;

    // Bytes handed over as if they had arrived on the line: they are read by the
    // next ReadAnsiString, and the received-characters event runs at once.
    // For benchmarks and tests that need the intake without a device.
    void InjectReceived(const QByteArray& bytes);
    // Number of bytes read so far (from the device and injected).
    qint64 TotalBytesRead() const { return BytesRead; }

signals:
    // Characters were received (on the main thread).
    void Received();
    // The port closed itself because its device went away (receiver pulled out, other
    // end of a pseudo-terminal closed), or a network source's first connection failed
    // and it goes on trying; the message says why. When no one listens, the message
    // goes to the error display. The receivers run inside the error guard.
    void Failed(const QString& message);
    // A network source's state changed (connected, a second of the wait before
    // reconnecting has passed, data arrived for the first time, a second of a told
    // silence has passed).
    void StateChanged();
    // The port opened again by itself when its device came back.
    void Reopened();

private:
    void HandleReadyRead();
    void HandleError(int error);
    void AwaitDevice();
    void StopAwaiting();
    void LookForDevice();
    void OpenLink();
    void CloseLink();
    void Tell(const QString& message);
    // The port as error messages name it: "ttyUSB0" (/dev/ttyUSB0), or a path once.
    QString Title() const;

    ErrorReport& Report;
    QString Name = QStringLiteral("COM2");
    int Baud = 4800;
    QSerialPort* Port = nullptr;
    TNetLink* Link = nullptr; // the network source, while the name is an address
    QTimer* DeviceWatch = nullptr; // runs while the port waits for its device to come back
    int SecondMs = 1000;
    int StaleSeconds;
    std::function<QString(const QString& host)> HostLookup;
    QString SettingsFolder;
    QByteArray Injected;
    qint64 BytesRead = 0;
    bool Closing = false;
    bool Gone = false;
};
