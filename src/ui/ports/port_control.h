// The panel's port controls and the port they choose: the port box (the system's serial
// ports, two fixed network entries and typed addresses), the start/stop button, the
// baud box, and the port's state on the status bar. A choice of port or rate is stored
// in the settings at once.
#pragma once

#include "core/panel_texts.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class BaudSearcher;
class ControlPanel;
class ErrorReport;
class SettingsStore;
class QThread;
class StaleDisplay;
class TComPort;

class PortControl : public QObject {
    Q_OBJECT
public:
    // Wires the panel's port box, start/stop and refresh buttons and baud box, and the
    // port's own signals, to this.
    PortControl(TComPort& port, BaudSearcher& baud, ControlPanel& panel, SettingsStore& settings, StaleDisplay& stale,
                ErrorReport& report, QObject* parent = nullptr);
    ~PortControl() override;

    // Opens the named port at the chosen rate (automatic: the rate found last) in place of
    // the current one. A name that cannot be opened raises its error and leaves the current
    // port as it was.
    void Open(const QString& name);
    // The port box lists the system's ports anew; the chosen port stays selected.
    void ListPorts();
    // The same at start-up: the network entries at once, the system's ports when a
    // thread of their own has read them (tens of milliseconds the window's first paint
    // need not wait for). A listing asked for meanwhile stands.
    void ListPortsSoon();
    // Whether the system's ports have been listed since the start.
    bool PortsListed() const { return Listed; }
    // The button, the status bar and the port box tell the port's true state: open or
    // closed, which port, gone. Runs after every opening, closing, failure, refresh and loss.
    void ShowState();
    // Only the status bar: the port's state, in place of any notice.
    void ShowStatus();
    // The baud box selects the chosen rate.
    void ShowBaudChoice();

    // The port of the chosen source (a serial device or a network address), and its
    // rate: the chosen one and the automatic search (its times may be shortened: tests).
    TComPort& Port() const { return SourcePort; }
    BaudSearcher& Baud() const { return Rate; }

signals:
    // What the status bar says of the port.
    void StatusShown(const QString& text);

private:
    void OpenChosen();
    void StartOrStop();
    void ChooseBaud();
    void ShowPortInfo();
    void PortLost(const QString& message);
    void ShowListedLate(const QStringList& serialPorts);
    QString Text(PanelText key) const;

    TComPort& SourcePort;
    BaudSearcher& Rate;
    ControlPanel& Panel;
    SettingsStore& Settings;
    StaleDisplay& Stale;
    ErrorReport& Report;
    std::unique_ptr<QThread> Lister; // reading the system's ports at start-up
    bool Listed = false;
};
