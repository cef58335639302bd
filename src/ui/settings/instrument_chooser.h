// The option controls on the right of the control panel and the choices they make: the
// colour scheme, the compass and north indicator, the direction names, the speed unit
// and the speed scale, with the bell's icon and the custom colours from the settings
// file. Each control's choice is stored under its key in section INSTRUMENT at once; a
// failing write is told by the settings store, and the choice is in force for this run.
#pragma once

#include "ui/instrument/window_values.h"

#include <QObject>

class ControlPanel;
class ErrorReport;
class RandomSource;
class SettingsStore;
struct Options;

class InstrumentChooser : public QObject {
    Q_OBJECT
public:
    // Wires the panel's option groups to this.
    InstrumentChooser(ControlPanel& panel, SettingsStore& settings, ErrorReport& report, QObject* parent = nullptr);

    // The choices in force; the instrument draws with them.
    const InstrumentChoices& Choices() const { return Chosen; }
    // Choices set directly, as the options and the settings file would set them.
    void Choose(const InstrumentChoices& choices) { Chosen = choices; }
    // The stored options on the controls: each control first to its first item, then to
    // the stored one (both steps run its handler when they change the selection).
    void Load(const Options& stored);
    // The direction names of the chosen kind: English, or the local names of the settings file.
    void SetDirectionNames();
    // The chosen colour scheme in use (as when the instrument is entered), the choice stored.
    void ApplyColorScheme();
    // Random colours in use (a test build).
    void RandomizeColors(RandomSource& random);

signals:
    // A speed scale was chosen: the maximum starts again.
    void ScaleChosen();

private:
    void ColorsClicked();
    void CompassUpClicked();
    void NorthIndicatorClicked();
    void DirectionsClicked();
    void SpeedUnitClicked();
    void TopSpeedClicked();
    void LoadSpeedUnit(const Options& stored);
    void LoadSpeedScale(const Options& stored);

    ControlPanel& Panel;
    SettingsStore& Settings;
    InstrumentChoices Chosen;
};
