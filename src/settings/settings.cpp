// The settings file "Kurslyn.ini" in the program's folder: loading every stored
// choice into the window at start-up, the port lookup and the custom colours.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/comport.h"
#include "platform/media_player.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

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
    const QString file = SettingsFile();
    const QString instrument = QStringLiteral("INSTRUMENT");

    // 1. The settings view; a missing or unreadable file ends loading here with its error.
    MemoINI->LoadFromFile(file);

    // 2. Serial port: NUMBER holds the port name without its prefix ("USB0" for ttyUSB0).
    {
        const QString number = Raw(QStringLiteral("COMPORT"), QStringLiteral("NUMBER"), QStringLiteral("0"));
        const QString portName = TComPort::PortPrefix() + number;
        int position = -1;
        FindPortIndex(portName, position);
        if (position < 0) {
            ComboBoxPorts->setEditText(LangSelectComPortStr);
        } else {
            ComPort->SetDeviceName(portName);
            ComPort->SetBaudRate(4800);
            ComPort->SetActive(true); // a port held elsewhere raises here and ends loading
            // Selecting from code is no user's change: the port box's handler does not run.
            ComboBoxPorts->setCurrentIndex(position);
            ShowPortInfo();
        }
    }

    // 3. Sound files, used as stored.
    MP1->SetVisible(false);
    MP2->SetVisible(false);
    MP1->SetFileName(Raw(QStringLiteral("BELLS"), QStringLiteral("1BELLSOUNDFILE"), QStringLiteral("bell.wav")));
    MP2->SetFileName(Raw(QStringLiteral("BELLS"), QStringLiteral("2BELLSOUNDFILE"), QStringLiteral("bell-bell.wav")));

    // Each stored choice below is read before its control is put back to the first item:
    // at start-up every control already shows its first item, so that step runs no handler;
    // were it to run one, the handler would overwrite the stored value before it is read.

    // 4. Ship's bell. Ticking the box runs its handler, which stores "ENABLED" again.
    {
        const bool enabled = Keyword(QStringLiteral("BELLS"), QStringLiteral("SHIPBELL"), QStringLiteral("DISABLED")) == QLatin1String("ENABLED");
        LastBellIndex = 0;
        CBSkibsUrAktivt->setChecked(false);
        BtnSoundTest->setEnabled(false);
        if (enabled) {
            CBSkibsUrAktivt->setChecked(true);
            BtnSoundTest->setEnabled(true);
        }
    }

    // 5. Bell icon: the loudspeaker unless the bell is asked for.
    BellIconStr = QStringLiteral("#");
    if (Keyword(QStringLiteral("BELLS"), QStringLiteral("BELLICON"), QStringLiteral("#%")) == QLatin1String("BELL"))
        BellIconStr = QStringLiteral("$");

    // 6. Colour scheme; the group limits the index (above 10 gives 10, negative selects none).
    {
        const int index = Number(instrument, QStringLiteral("COLORINDEX"), QStringLiteral("0"));
        RGColors->SetItemIndex(0);
        RGColors->SetItemIndex(index);
    }

    // 7. North indicator.
    {
        const bool needle = Keyword(instrument, QStringLiteral("NORTHINDICATOR"), QStringLiteral("ARROW")) == QLatin1String("NEEDLE");
        RGNorthIndicator->SetItemIndex(0);
        if (needle) RGNorthIndicator->SetItemIndex(1);
    }

    // 8. Compass orientation.
    {
        const bool courseUp = Keyword(instrument, QStringLiteral("COMPASSUP"), QStringLiteral("NORTHUP")) == QLatin1String("SHIPCOURSEUP");
        RGCompassUp->SetItemIndex(0);
        if (courseUp) RGCompassUp->SetItemIndex(1);
    }

    // 9. Direction names: set up whatever the choice.
    {
        const bool local = Keyword(instrument, QStringLiteral("DIRECTIONS"), QStringLiteral("ENGLISH")) == QLatin1String("LOCAL");
        RGDirections->SetItemIndex(0);
        if (local) RGDirections->SetItemIndex(1);
        SetDirectionNames();
    }

    // 10. Speed unit. An unknown unit keeps knots under the plain text "KNOTS".
    {
        const QString unit = Keyword(instrument, QStringLiteral("SPEEDUNIT"), QStringLiteral("KNOTS"));
        SpeedUnitStr = QStringLiteral("KNOTS");
        SpeedUnitFactorReal = 1.0;
        RGSpeedUnit->SetItem(0, LangKnotsStr);
        RGSpeedUnit->SetItemIndex(0);
        if (unit == QLatin1String("KNOTS") || unit == QLatin1String("KTS")) {
            SpeedUnitStr = LangKnotsStr;
            SpeedUnitFactorReal = 1.0;
            RGSpeedUnit->SetItemIndex(0);
        } else if (unit == QLatin1String("KMH") || unit == QLatin1String("KM/H")) {
            SpeedUnitStr = LangKmhStr;
            SpeedUnitFactorReal = 1.852;
            RGSpeedUnit->SetItemIndex(1);
        } else if (unit == QLatin1String("MPH")) {
            SpeedUnitStr = LangMphStr;
            SpeedUnitFactorReal = 1.151;
            RGSpeedUnit->SetItemIndex(2);
        }
    }

    // 11. The three speed limits, each 4 to 200, in the unit in force.
    {
        static const int defaults[3] = {8, 16, 32};
        for (int k = 0; k < 3; ++k) {
            TopSpeedLimitSetting[static_cast<size_t>(k)] = defaults[k];
            RGTopSpeedLimit->SetItem(k, IntToText(defaults[k]) + QLatin1Char(' ') + SpeedUnitStr);
            const int v = Number(QStringLiteral("SPEEDLIMITS"), QStringLiteral("SPEEDLIMIT") + IntToText(k + 1), IntToText(defaults[k]));
            if (v >= 4 && v <= 200) {
                TopSpeedLimitSetting[static_cast<size_t>(k)] = v;
                RGTopSpeedLimit->SetItem(k, IntToText(v) + QLatin1Char(' ') + SpeedUnitStr);
            }
        }
    }

    // 12. Top of the scale: the last limit equal to the stored value; none keeps the first item.
    {
        QString text = Raw(instrument, QStringLiteral("TOPSPEEDLIMIT"), QStringLiteral("8"));
        TrimSpaces(text);
        const int top = TextToInt(text);
        RGTopSpeedLimit->SetItemIndex(0);
        // The scale follows the selected item, also when the first limit is not 8.
        TopSpeedLimit = TopSpeedLimitSetting[0];
        for (int i = 0; i < 3; ++i) {
            if (TopSpeedLimitSetting[static_cast<size_t>(i)] == top) {
                TopSpeedLimit = top;
                RGTopSpeedLimit->SetItemIndex(i);
            }
        }
    }

    // 13. Custom colours.
    CustomBGcol = ReadCustomColor(QStringLiteral("BG"), QStringLiteral("0,40,30"));
    CustomSOGcol = ReadCustomColor(QStringLiteral("SOG"), QStringLiteral("255,200,0"));
    CustomCOGcol = ReadCustomColor(QStringLiteral("COG"), QStringLiteral("0,200,255"));
    CustomNORTHcol = ReadCustomColor(QStringLiteral("NORTH"), QStringLiteral("255,0,40"));
    CustomROSEcol = ReadCustomColor(QStringLiteral("ROSE"), QStringLiteral("120,80,0"));
    CustomPOScol = ReadCustomColor(QStringLiteral("POS"), QStringLiteral("180,120,60"));
    CustomTOPcol = ReadCustomColor(QStringLiteral("TOP"), QStringLiteral("0,80,60"));
    CustomTIMEcol = ReadCustomColor(QStringLiteral("TIME"), QStringLiteral("200,140,80"));
    CustomBELLcol = ReadCustomColor(QStringLiteral("BELL"), QStringLiteral("160,0,40"));

    // 14. The view again, now with what the handlers wrote.
    MemoINI->LoadFromFile(file);
}
