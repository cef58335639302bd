#include "core/panel_texts.h"

#include "core/basis.h"
#include "platform/inifile.h"

namespace {

// The built-in English text of each key 01 to 40: the design captions and the
// defaults of the text fields, as the shipped file's ENGLISH section holds them.
const char* const EnglishKeyTexts[PanelTexts::KeyCount] = {
    "Show &Instrument", "&Random SOG/COG", "max", "lines:", "filtered lines:",                      // 01 - 05
    "Close GPS-port", "Open GPS port", "Reset &MAX speed", "&Test (0-360)", "Select COM port",          // 06 - 10
    "Update COM port list", "ShipBell &ENABLED", "Test ShipBell (.wav)", "North indicator:", "Arrow",   // 11 - 15
    "Needle", "Compass:", "North UP", "Ship course UP", "Instrument colors BG/FG:",                      // 16 - 20
    "Day White/Colors", "Day White/Greytones", "Day White/Black", "Day Black/Colors",                   // 21 - 24
    "Day Black/Greytones", "Day Black/White", "Night Black/Red", "Night Black/Green",                   // 25 - 28
    "Night Black/Blue", "Night Black/Pink", "Custom colors", "Directions:", "English (NESW)", "Local",   // 29 - 34
    "TopSpeed limit:", "Speed unit:", "Knots", "Kmh", "Mph", "&Open README pdf",                        // 35 - 40
};

} // namespace

PanelTexts EnglishPanelTexts()
{
    PanelTexts texts;
    for (int k = 0; k < PanelTexts::KeyCount; ++k) texts.Keys[static_cast<size_t>(k)] = QString::fromUtf8(EnglishKeyTexts[k]);
    return texts;
}

PanelTexts ReadPanelTexts(const QString& file, bool usable)
{
    PanelTexts texts = EnglishPanelTexts();
    if (!usable) return texts;
    // The translation's name, shown in the caption whatever follows.
    texts.Language = UpperAZ(IniReadString(file, QStringLiteral("LOCALIZATION"), QStringLiteral("LANGUAGE"), QString()));
    // Only a section whose header line is in the file is used.
    if (!FileContainsLine(file, QLatin1Char('[') + texts.Language + QLatin1Char(']'))) return texts;
    texts.Translated = true;
    const TIniLines translation(file); // read once for all the keys
    for (int k = 1; k <= PanelTexts::KeyCount; ++k) {
        const QString key = IntToZeroPadded(k, 2);
        const QString text = translation.ReadString(texts.Language, key, QString());
        if (text.isEmpty())
            texts.Missing << key; // a file made before the key, an edit that lost it
        else
            texts.Keys[static_cast<size_t>(k - 1)] = text;
    }
    // A translation written before the automatic baud search keeps its English item.
    const QString automatic = translation.ReadString(texts.Language, QStringLiteral("47"), QString());
    if (!automatic.isEmpty()) texts.BaudAutomatic = automatic;
    return texts;
}

bool FileContainsLine(const QString& fileName, const QString& lineText)
{
    QString wanted = lineText;
    TrimSpaces(wanted);
    wanted = UpperAZ(wanted);
    for (QString line : ReadTextLines(fileName)) {
        TrimSpaces(line); // blanks only: a tab in front of a header keeps it from matching
        if (UpperAZ(line) == wanted) return true;
    }
    return false;
}

StaleWords ReadStaleWords(const QString& file, const QString& language)
{
    StaleWords words;
    if (!FileReadable(file)) return words;
    const struct {
        const char* Key;
        QString StaleWords::*Text;
    } keys[] = {
        {"41", &StaleWords::NoDataFor},  {"42", &StaleWords::NoFixFor},  {"43", &StaleWords::PortClosedFor},
        {"44", &StaleWords::NoDataMark}, {"45", &StaleWords::NoFixMark}, {"46", &StaleWords::PortClosedMark},
        {"48", &StaleWords::UnreadableFor}, {"49", &StaleWords::UnreadableMark},
    };
    for (const auto& k : keys) {
        const QString text = IniReadString(file, language, QLatin1String(k.Key), QString());
        if (!text.isEmpty()) words.*k.Text = text;
    }
    return words;
}
