// The settings file "Kurslyn.ini" in the program's folder: loading every stored
// choice into the window at start-up, the port lookup and the custom colours.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/comport.h"
#include "platform/error_report.h"
#include "platform/media_player.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Letters a to z upper-cased; every other character stays as it is.
QString UpperAZ(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

QString Raw(const QString& section, const QString& key, const QString& defaultValue)
{
    return IniReadString(TForm1::SettingsFile(), section, key, defaultValue);
}

// A keyword value: surrounding blanks removed, a to z upper-cased.
QString Keyword(const QString& section, const QString& key, const QString& defaultValue)
{
    QString v = Raw(section, key, defaultValue);
    TrimSpaces(v);
    return UpperAZ(v);
}

int Number(const QString& section, const QString& key, const QString& defaultValue)
{
    return TextToInt(Keyword(section, key, defaultValue));
}

const QString Instrument = QStringLiteral("INSTRUMENT");

// The settings view shows the file. A file that is missing or cannot be read leaves
// the view empty (never its design text) and loading goes on: every read then gives
// its key's default, the values the shipped file holds.
bool ShowSettingsFile(TMemo* view)
{
    try {
        view->LoadFromFile(TForm1::SettingsFile());
        return true;
    } catch (const EPlatformError&) {
        view->Clear();
        return false;
    }
}

// The port is stored as its name without the system's prefix ("USB0" for ttyUSB0).
void RestorePort(TForm1& f)
{
    const QString portName = TComPort::PortPrefix() + Raw(QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QStringLiteral("0"));
    int position = -1;
    f.FindPortIndex(portName, position);
    if (position < 0) {
        f.ComboBoxPorts->setEditText(f.LangSelectComPortStr);
        return;
    }
    // A stored port that cannot be opened (held by another program, no rights) is told,
    // and the other settings still load: without them every fix would read "0.0".
    RunGuarded([&] { f.OpenPort(portName); });
}

// Each stored choice below is read before its control is put back to the first item:
// at start-up every control already shows its first item, so that step runs no handler;
// were it to run one, the handler would overwrite the stored value before it is read.

void LoadBell(TForm1& f)
{
    const QString bells = QStringLiteral("BELLS");
    f.MP1->SetVisible(false);
    f.MP2->SetVisible(false);
    f.MP1->SetFileName(Raw(bells, QStringLiteral("1BELLSOUNDFILE"), QStringLiteral("bell.wav")));
    f.MP2->SetFileName(Raw(bells, QStringLiteral("2BELLSOUNDFILE"), QStringLiteral("bell-bell.wav")));

    // Ticking the box runs its handler, which stores "ENABLED" again.
    const bool enabled = Keyword(bells, QStringLiteral("SHIPBELL"), QStringLiteral("DISABLED")) == QLatin1String("ENABLED");
    f.LastBellIndex = 0;
    f.CBSkibsUrAktivt->setChecked(false);
    f.BtnSoundTest->setEnabled(false);
    if (enabled) {
        f.CBSkibsUrAktivt->setChecked(true);
        f.BtnSoundTest->setEnabled(true);
    }

    // The loudspeaker unless the bell is asked for.
    f.BellIconStr = QStringLiteral("#");
    if (Keyword(bells, QStringLiteral("BELLICON"), QStringLiteral("#%")) == QLatin1String("BELL")) f.BellIconStr = QStringLiteral("$");
}

// The options of two items: the second is chosen by one keyword, anything else keeps the first.
struct TwoWayChoice {
    TRadioGroup* TForm1::*group;
    const char* key;
    const char* defaultValue;
    const char* secondKeyword;
};

const TwoWayChoice TwoWayChoices[] = {
    {&TForm1::RGNorthIndicator, "NORTHINDICATOR", "ARROW", "NEEDLE"},
    {&TForm1::RGCompassUp, "COMPASSUP", "NORTHUP", "SHIPCOURSEUP"},
    {&TForm1::RGDirections, "DIRECTIONS", "ENGLISH", "LOCAL"},
};

void LoadInstrumentLook(TForm1& f)
{
    // The group limits the index: above 10 gives 10, a negative one selects none.
    const int colorIndex = Number(Instrument, QStringLiteral("COLORINDEX"), QStringLiteral("0"));
    f.RGColors->SetItemIndex(0);
    f.RGColors->SetItemIndex(colorIndex);

    for (const TwoWayChoice& c : TwoWayChoices) {
        const bool second = Keyword(Instrument, QLatin1String(c.key), QLatin1String(c.defaultValue)) == QLatin1String(c.secondKeyword);
        (f.*c.group)->SetItemIndex(0);
        if (second) (f.*c.group)->SetItemIndex(1);
    }
    // Set up whatever the choice: English names too are shown in their label.
    f.SetDirectionNames();
}

struct SpeedUnit {
    const char* keywords[2];
    QString TForm1::*text;
    double factor;
};

// Index in RGSpeedUnit order; a second keyword is another way users write the unit.
const SpeedUnit SpeedUnits[] = {
    {{"KNOTS", "KTS"}, &TForm1::LangKnotsStr, 1.0},
    {{"KMH", "KM/H"}, &TForm1::LangKmhStr, 1.852},
    {{"MPH", nullptr}, &TForm1::LangMphStr, 1.151},
};

void LoadSpeedUnit(TForm1& f)
{
    const QString unit = Keyword(Instrument, QStringLiteral("SPEEDUNIT"), QStringLiteral("KNOTS"));
    // An unknown unit keeps knots under the plain text "KNOTS".
    f.SpeedUnitStr = QStringLiteral("KNOTS");
    f.SpeedUnitFactorReal = 1.0;
    f.RGSpeedUnit->SetItem(0, f.LangKnotsStr);
    f.RGSpeedUnit->SetItemIndex(0);
    for (int i = 0; i < 3; ++i) {
        const SpeedUnit& u = SpeedUnits[i];
        if (unit != QLatin1String(u.keywords[0]) && (!u.keywords[1] || unit != QLatin1String(u.keywords[1]))) continue;
        f.SpeedUnitStr = f.*u.text;
        f.SpeedUnitFactorReal = u.factor;
        f.RGSpeedUnit->SetItemIndex(i);
        return;
    }
}

// The three limits, each 4 to 200, count in the unit in force.
void LoadSpeedLimits(TForm1& f)
{
    static const int defaults[3] = {8, 16, 32};
    for (int k = 0; k < 3; ++k) {
        int limit = defaults[k];
        const int v = Number(QStringLiteral("SPEEDLIMITS"), QStringLiteral("SPEEDLIMIT") + IntToText(k + 1), IntToText(defaults[k]));
        if (v >= 4 && v <= 200) limit = v;
        f.TopSpeedLimitSetting[static_cast<size_t>(k)] = limit;
        f.RGTopSpeedLimit->SetItem(k, IntToText(limit) + QLatin1Char(' ') + f.SpeedUnitStr);
    }
}

// The top of the scale is the last limit equal to the stored value; none keeps the first item.
void LoadTopSpeedLimit(TForm1& f)
{
    QString text = Raw(Instrument, QStringLiteral("TOPSPEEDLIMIT"), QStringLiteral("8"));
    TrimSpaces(text);
    const int top = TextToInt(text);
    f.RGTopSpeedLimit->SetItemIndex(0);
    // The scale follows the selected item, also when the first limit is not 8.
    f.TopSpeedLimit = f.TopSpeedLimitSetting[0];
    for (int i = 0; i < 3; ++i) {
        if (f.TopSpeedLimitSetting[static_cast<size_t>(i)] == top) {
            f.TopSpeedLimit = top;
            f.RGTopSpeedLimit->SetItemIndex(i);
        }
    }
}

void LoadCustomColors(TForm1& f)
{
    const struct {
        TColor TForm1::*colour;
        const char* key;
        const char* defaultValue;
    } colours[] = {
        {&TForm1::CustomBGcol, "BG", "0,40,30"},          {&TForm1::CustomSOGcol, "SOG", "255,200,0"},
        {&TForm1::CustomCOGcol, "COG", "0,200,255"},      {&TForm1::CustomNORTHcol, "NORTH", "255,0,40"},
        {&TForm1::CustomROSEcol, "ROSE", "120,80,0"},     {&TForm1::CustomPOScol, "POS", "180,120,60"},
        {&TForm1::CustomTOPcol, "TOP", "0,80,60"},        {&TForm1::CustomTIMEcol, "TIME", "200,140,80"},
        {&TForm1::CustomBELLcol, "BELL", "160,0,40"},
    };
    for (const auto& c : colours) f.*c.colour = f.ReadCustomColor(QLatin1String(c.key), QLatin1String(c.defaultValue));
}

// Said at the very end of loading: the port step, which also writes the status bar,
// has run by then, and nothing later at start-up covers it.
void TellDefaultsInUse(TForm1& f)
{
    const QString text = QFile::exists(TForm1::SettingsFile())
        ? QStringLiteral(" The settings file (Kurslyn.ini) cannot be read: using the default settings ")
        : QStringLiteral(" No settings file (Kurslyn.ini): using the default settings ");
    f.StatusBar1->showMessage(text);
}

} // namespace

void TForm1::FindPortIndex(const QString& portName, int& position) const
{
    position = -1;
    const QString wanted = UpperAZ(portName);
    // Every entry is compared: when several match, the last one counts.
    for (int i = 0; i < ComboBoxPorts->count(); ++i)
        if (UpperAZ(ComboBoxPorts->itemText(i)) == wanted) position = i;
}

TColor TForm1::ReadCustomColor(const QString& key, const QString& defaultText)
{
    QString value = Raw(QStringLiteral("CUSTOMCOLORS"), key, defaultText);
    RemoveChar(value, QLatin1Char(' '));
    SplitFields(value, QStringLiteral(","));
    // Missing fields are empty slots and read as 0; numbers above 255 keep their low eight bits.
    const auto channel = [](int field) { return static_cast<TColor>(TextToInt(FieldTable.Slots[field])) & 0xFFu; };
    const TColor r = channel(1);
    const TColor g = channel(2);
    const TColor b = channel(3);
    return r | (g << 8) | (b << 16);
}

void TForm1::LoadSettings()
{
    const bool fileRead = ShowSettingsFile(MemoINI);
    RestorePort(*this);
    LoadBell(*this);
    LoadInstrumentLook(*this);
    LoadSpeedUnit(*this);
    LoadSpeedLimits(*this);
    LoadTopSpeedLimit(*this);
    LoadCustomColors(*this);
    // The handlers that ran above may have stored their choices again.
    ShowSettingsFile(MemoINI);
    if (!fileRead) TellDefaultsInUse(*this);
}
