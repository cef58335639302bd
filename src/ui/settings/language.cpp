// The language file "Kurslyn-languages.txt" in the program's folder: the texts of
// the control panel in the translation that LOCALIZATION/LANGUAGE names.
#include "ui/window/form1.h"

#include "core/basis.h"
#include "platform/error_report.h"
#include "platform/inifile.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"
#include "ui/settings/places.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <functional>

namespace {

// Letters a to z upper-cased; every other character stays as it is.
QString UpperAZ(QString text)
{
    for (QChar& c : text)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return text;
}

// The texts the program shows when no translation is chosen.
void SetEnglishTexts(TForm1& f)
{
    f.LanguageStr = QStringLiteral("ENGLISH");
    f.LangMaxStr = QStringLiteral("max");
    f.LangLinesStr = QStringLiteral("lines:");
    f.LangFilteredLinesStr = QStringLiteral("RMC filtered lines:");
    f.LangBtnCloseStr = QStringLiteral("Close GPS-port");
    f.LangBtnOpenStr = QStringLiteral("Open GPS port");
    f.LangSelectComPortStr = QStringLiteral("Select COM port");
    f.LangKnotsStr = QStringLiteral("Knots");
    f.LangKmhStr = QStringLiteral("Kmh");
    f.LangMphStr = QStringLiteral("Mph");
    f.LangBaudAutomaticStr = QStringLiteral("Automatic baud");
}

// The built-in English text of each key 01 to 40: the design captions and the
// defaults of the text fields, as the shipped file's ENGLISH section holds them.
const char* const EnglishKeyTexts[40] = {
    "Show &Instrument", "&Random SOG/COG", "max", "lines:", "RMC filtered lines:",                      // 01 - 05
    "Close GPS-port", "Open GPS port", "Reset &MAX speed", "&Test (0-360)", "Select COM port",          // 06 - 10
    "Update COM port list", "ShipBell &ENABLED", "Test ShipBell (.wav)", "North indicator:", "Arrow",   // 11 - 15
    "Needle", "Compass:", "North UP", "Ship course UP", "Instrument colors BG/FG:",                      // 16 - 20
    "Day White/Colors", "Day White/Greytones", "Day White/Black", "Day Black/Colors",                   // 21 - 24
    "Day Black/Greytones", "Day Black/White", "Night Black/Red", "Night Black/Green",                   // 25 - 28
    "Night Black/Blue", "Night Black/Pink", "Custom colors", "Directions:", "English (NESW)", "Local",   // 29 - 34
    "TopSpeed limit:", "Speed unit:", "Knots", "Kmh", "Mph", "&Open README pdf",                        // 35 - 40
};

// Said once per loading, naming every key of the translation that has no text.
void TellMissingKeys(const QStringList& keys, const QString& language)
{
    if (keys.isEmpty()) return;
    const QString named = (keys.size() == 1 ? QStringLiteral("key ") : QStringLiteral("keys ")) + keys.join(QStringLiteral(", "));
    ErrorReport::Show(QStringLiteral("The language file (Kurslyn-languages.txt) has no text for %1 of %2: "
                                     "the English text is shown instead").arg(named, language));
}

// The automatic baud search's item (key 47); a translation written before the key keeps English.
void LoadBaudTexts(TForm1& f, const QString& file)
{
    const QString automatic = IniReadString(file, f.LanguageStr, QStringLiteral("47"), QString());
    if (!automatic.isEmpty()) f.LangBaudAutomaticStr = automatic;
    f.ComboBoxBaud->setItemText(f.ComboBoxBaud->findData(AutomaticBaud), f.LangBaudAutomaticStr);
}

} // namespace

bool TForm1::FileContainsLine(const QString& fileName, const QString& lineText)
{
    QString wanted = lineText;
    TrimSpaces(wanted);
    wanted = UpperAZ(wanted);
    // The lines are read as the INI reader reads them (same decoding, same line breaks).
    Memo3->LoadFromFile(fileName);
    bool found = false;
    for (QString line : Memo3->Lines()) {
        TrimSpaces(line); // blanks only: a tab in front of a header keeps it from matching
        if (UpperAZ(line) == wanted) found = true;
    }
    return found;
}

void TForm1::LoadLanguage()
{
    SetEnglishTexts(*this);

    // No usable file: the design captions stay.
    const QString file = LanguageFile();
    if (!FileUsable(file, FilePlacesInForce().LanguageFileShipped)) return;

    // The translation's name, shown in the caption whatever follows.
    LanguageStr = UpperAZ(IniReadString(file, QStringLiteral("LOCALIZATION"), QStringLiteral("LANGUAGE"), QString()));

    // Only a section whose header line is in the file is used.
    if (!FileContainsLine(file, QLatin1Char('[') + LanguageStr + QLatin1Char(']'))) return;

    // Keys 01 to 40 in order; a key without text (a file made before it, an edit that
    // lost it) keeps the English text rather than leaving its control blank.
    using Setter = std::function<void(const QString&)>;
    const auto caption = [](auto* control) { return Setter([control](const QString& t) { control->setText(t); }); };
    const auto field = [](QString& target) { return Setter([&target](const QString& t) { target = t; }); };
    const auto groupCaption = [](TRadioGroup* g) { return Setter([g](const QString& t) { g->SetCaption(t); }); };
    const auto item = [](TRadioGroup* g, int i) { return Setter([g, i](const QString& t) { g->SetItem(i, t); }); };

    const Setter setters[40] = {
        caption(BtnFullScreen),                                     // 01
        caption(CBRandom),                                          // 02
        field(LangMaxStr),                                          // 03
        field(LangLinesStr),                                        // 04
        field(LangFilteredLinesStr),                                // 05
        field(LangBtnCloseStr),                                     // 06
        field(LangBtnOpenStr),                                      // 07
        caption(BtnResetMaxSpeed),                                  // 08
        caption(BtnTest360),                                        // 09
        [this](const QString& t) {                                  // 10: also the port box at once
            LangSelectComPortStr = t;
            ComboBoxPorts->setEditText(t);
        },
        caption(BtnRefreshCOM),                                     // 11
        caption(CBSkibsUrAktivt),                                   // 12
        caption(BtnSoundTest),                                      // 13
        groupCaption(RGNorthIndicator),                             // 14
        item(RGNorthIndicator, 0),                                  // 15
        item(RGNorthIndicator, 1),                                  // 16
        groupCaption(RGCompassUp),                                  // 17
        item(RGCompassUp, 0),                                       // 18
        item(RGCompassUp, 1),                                       // 19
        groupCaption(RGColors),                                     // 20
        item(RGColors, 0), item(RGColors, 1), item(RGColors, 2),    // 21 - 23
        item(RGColors, 3), item(RGColors, 4), item(RGColors, 5),    // 24 - 26
        item(RGColors, 6), item(RGColors, 7), item(RGColors, 8),    // 27 - 29
        item(RGColors, 9), item(RGColors, 10),                      // 30 - 31
        groupCaption(RGDirections),                                 // 32
        item(RGDirections, 0),                                      // 33
        item(RGDirections, 1),                                      // 34
        groupCaption(RGTopSpeedLimit),                              // 35
        groupCaption(RGSpeedUnit),                                  // 36
        field(LangKnotsStr),                                        // 37
        field(LangKmhStr),                                          // 38
        [this](const QString& t) {                                  // 39, then the unit items
            LangMphStr = t;
            RGSpeedUnit->SetItem(0, LangKnotsStr);
            RGSpeedUnit->SetItem(1, LangKmhStr);
            RGSpeedUnit->SetItem(2, LangMphStr);
        },
        caption(BtnReadmeFile),                                     // 40
    };
    const TIniLines translation(file); // read once for all the keys
    QStringList missing;
    for (int k = 1; k <= 40; ++k) {
        const QString key = IntToZeroPadded(k, 2);
        QString text = translation.ReadString(LanguageStr, key, QString());
        if (text.isEmpty()) {
            missing << key;
            text = QString::fromUtf8(EnglishKeyTexts[k - 1]);
        }
        setters[k - 1](text);
    }
    TellMissingKeys(missing, LanguageStr);
    LoadBaudTexts(*this, file);
}
