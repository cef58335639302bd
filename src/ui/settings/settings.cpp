// The settings file "Kurslyn.ini" (beside the program, or the user's own): loading every stored
// choice into the window at start-up, the port lookup and the custom colours.
#include "ui/window/form1.h"
#include "sources/baud_searcher.h"

#include "ui/bell/bell_player.h"

#include "core/basis.h"
#include "core/net_source.h"
#include "core/options.h"
#include "sources/serial_names.h"
#include "platform/error_report.h"
#include "platform/inifile.h"
#include "platform/media_player.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"
#include "ui/settings/settings_store.h"
#include "ui/ports/port_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>

namespace {

// The port is stored as its name without the system's prefix ("USB0" for ttyUSB0), a
// network source as its whole address ("gpsd://localhost:2947") and another device as
// its path ("/dev/serial/by-id/..."): those need no lookup in the list.
void RestorePort(TForm1& f, ErrorReport& report, const Options& o)
{
    const QString portName = PortOfSetting(o.PortNumber, SerialPortPrefix());
    int position = -1;
    if (!PortSettingNamesItself(o.PortNumber)) f.Panel().FindPortIndex(portName, position);
    // A device that is not there now (unplugged) is left alone, as a port missing from the list.
    const bool present = PortSettingNamesItself(o.PortNumber) ? IsNetworkAddress(portName) || QFileInfo::exists(portName)
                                                              : position >= 0;
    if (!present) {
        f.Controls().ComboBoxPorts->setEditText(f.Panel().Texts()[PanelText::SelectPort]);
        return;
    }
    // A stored port that cannot be opened (held by another program, no rights) is told,
    // and the other settings still load: without them every fix would read "0.0".
    report.RunGuarded([&] { f.Ports().Open(portName); });
}

// Every control is first put back to its first item and then set to the stored choice.
// Both steps run the control's handler when they change the selection, and the handler
// stores its choice: so all choices are read before any control is touched.

void LoadBell(TForm1& f, InstrumentChoices& chosen, const Options& o)
{
    // Sounds named without a folder are the shipped ones of an installed program.
    const FilePlaces& places = f.Places();
    f.Bell().SingleStroke().SetFileName(SoundFilePath(places, o.SingleStrokeFile));
    f.Bell().DoubleStroke().SetFileName(SoundFilePath(places, o.DoubleStrokeFile));

    // Ticking the box runs its handler, which stores "ENABLED" again.
    f.Bell().SetLastBell(0);
    f.Controls().CBSkibsUrAktivt->setChecked(false);
    f.Controls().BtnSoundTest->setEnabled(false);
    if (o.BellOn) {
        f.Controls().CBSkibsUrAktivt->setChecked(true);
        f.Controls().BtnSoundTest->setEnabled(true);
    }
    // The loudspeaker unless the bell is asked for.
    chosen.BellIcon = o.BellIcon ? QStringLiteral("$") : QStringLiteral("#");
}

// The options of two items: the second is chosen when its choice is stored.
const struct {
    TRadioGroup* PanelControls::*group;
    bool Options::*second;
} TwoWayChoices[] = {
    {&PanelControls::RGNorthIndicator, &Options::NorthNeedle},
    {&PanelControls::RGCompassUp, &Options::CourseUp},
    {&PanelControls::RGDirections, &Options::LocalDirections},
};

void LoadInstrumentLook(TForm1& f, const Options& o)
{
    // The group limits the index: above 10 gives 10, a negative one selects none.
    f.Controls().RGColors->SetItemIndex(0);
    f.Controls().RGColors->SetItemIndex(o.ColorIndex);

    for (const auto& c : TwoWayChoices) {
        (f.Controls().*c.group)->SetItemIndex(0);
        if (o.*c.second) (f.Controls().*c.group)->SetItemIndex(1);
    }
}

void LoadSpeedUnit(TForm1& f, InstrumentChoices& chosen, const Options& o)
{
    // An unknown unit keeps knots under the plain text "KNOTS".
    chosen.SpeedUnit = QStringLiteral("KNOTS");
    chosen.SpeedUnitFactor = 1.0;
    f.Controls().RGSpeedUnit->SetItem(0, f.Panel().Texts()[PanelText::Knots]);
    f.Controls().RGSpeedUnit->SetItemIndex(0);
    if (o.SpeedUnit == NoSpeedUnit) return;
    chosen.SpeedUnit = SpeedUnitText(f.Panel().Texts(), o.SpeedUnit);
    chosen.SpeedUnitFactor = SpeedUnits[static_cast<size_t>(o.SpeedUnit)].Factor;
    f.Controls().RGSpeedUnit->SetItemIndex(o.SpeedUnit);
}

// The limits count in the unit in force; the scale follows the selected item.
void LoadSpeedScale(TForm1& f, InstrumentChoices& chosen, const Options& o)
{
    chosen.TopSpeeds = o.SpeedLimits;
    for (int k = 0; k < 3; ++k)
        f.Controls().RGTopSpeedLimit->SetItem(k, IntToText(o.SpeedLimits[static_cast<size_t>(k)]) + QLatin1Char(' ') + chosen.SpeedUnit);
    f.Controls().RGTopSpeedLimit->SetItemIndex(0);
    chosen.TopSpeed = o.TopSpeedLimit();
    f.Controls().RGTopSpeedLimit->SetItemIndex(o.TopSpeedItem);
}

void LoadCustomColors(InstrumentChoices& chosen, const Options& o)
{
    const auto& c = o.CustomColours; // in the order of the keys of the custom colours
    chosen.CustomColours = {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
}

} // namespace

void TForm1::LoadSettings()
{
    const bool fileRead = Settings->ShowFile();
    const Options stored = Settings->Read();
    Baud->Restore(stored.Baud, stored.FoundBaud);
    PortChoice->ShowBaudChoice();
    RestorePort(*this, Report, stored);
    // The choices are the window's own: the handlers that the controls run meanwhile
    // change them too.
    LoadBell(*this, Chosen, stored);
    LoadInstrumentLook(*this, stored);
    // Set up whatever the choice: English names too are shown in their label.
    SetDirectionNames();
    LoadSpeedUnit(*this, Chosen, stored);
    LoadSpeedScale(*this, Chosen, stored);
    LoadCustomColors(Chosen, stored);
    // The handlers that ran above may have stored their choices again.
    Settings->ShowFile();
    // Said at the very end of loading: the port step, which also writes the status bar,
    // has run by then, and nothing later at start-up covers it.
    const QString note = Settings->Note(fileRead);
    if (!note.isEmpty()) StatusBar1->showMessage(note);
}

void TForm1::ReadFiles()
{
    LoadLanguage();
    LoadSettings();
}
