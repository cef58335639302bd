#include "core/options.h"

#include "core/basis.h"
#include "core/net_source.h"
#include "platform/inifile.h"

const std::array<SpeedUnit, 3> SpeedUnits = {{
    {{"KNOTS", "KTS"}, 1.0, SpeedUnitName::Knots},
    {{"KMH", "KM/H"}, 1.852, SpeedUnitName::Kmh},
    {{"MPH", nullptr}, 1.151, SpeedUnitName::Mph}, // 1.151 exactly, not 1.15078
}};

const TwoWayOption ShipBellOption = {"BELLS", "SHIPBELL", "DISABLED", "ENABLED"};
const TwoWayOption BellIconOption = {"BELLS", "BELLICON", "#%", "BELL"};
const TwoWayOption NorthIndicatorOption = {"INSTRUMENT", "NORTHINDICATOR", "ARROW", "NEEDLE"};
const TwoWayOption CompassUpOption = {"INSTRUMENT", "COMPASSUP", "NORTHUP", "SHIPCOURSEUP"};
const TwoWayOption DirectionsOption = {"INSTRUMENT", "DIRECTIONS", "ENGLISH", "LOCAL"};

const std::array<CustomColourKey, 9> CustomColourKeys = {{
    {"BG", "0,40,30"},
    {"SOG", "255,200,0"},
    {"COG", "0,200,255"},
    {"NORTH", "255,0,40"},
    {"ROSE", "120,80,0"},
    {"POS", "180,120,60"},
    {"TOP", "0,80,60"},
    {"TIME", "200,140,80"},
    {"BELL", "160,0,40"},
}};

namespace {

const QString Instrument = QStringLiteral("INSTRUMENT");
const QString ComPortSection = QStringLiteral("COMPORT");
const QString Automatic = QStringLiteral("AUTO");

// Reads one settings file, read once for all its keys: a file of any size is read in
// one pass.
class SettingsReader {
public:
    explicit SettingsReader(const QString& file) : File(file) {}

    QString Raw(const QString& section, const QString& key, const QString& defaultValue) const
    {
        return File.ReadString(section, key, defaultValue);
    }
    // Surrounding blanks removed, a to z upper-cased.
    QString Keyword(const QString& section, const QString& key, const QString& defaultValue) const
    {
        QString v = Raw(section, key, defaultValue);
        TrimSpaces(v);
        return UpperAZ(v);
    }
    int Number(const QString& section, const QString& key, const QString& defaultValue) const
    {
        return TextToInt(Keyword(section, key, defaultValue));
    }
    bool Second(const TwoWayOption& o) const
    {
        return Keyword(QLatin1String(o.Section), QLatin1String(o.Key), QLatin1String(o.First)) == QLatin1String(o.Second);
    }

private:
    TIniLines File;
};

// Whole seconds 0 to 86400, else the default.
int StaleSecondsOf(QString text)
{
    const int fallback = Options().StaleSeconds;
    TrimSpaces(text);
    if (!IsIntText(text) || text.startsWith(QLatin1Char('$'))) return fallback;
    const int seconds = TextToInt(text);
    return seconds >= 0 && seconds <= 86400 ? seconds : fallback;
}

const QString StaleSecondsKey = QStringLiteral("STALESECONDS");
const QString CustomColours = QStringLiteral("CUSTOMCOLORS");

void ReadBell(const SettingsReader& file, Options& o)
{
    const QString bells = QStringLiteral("BELLS");
    o.SingleStrokeFile = file.Raw(bells, QStringLiteral("1BELLSOUNDFILE"), o.SingleStrokeFile);
    o.DoubleStrokeFile = file.Raw(bells, QStringLiteral("2BELLSOUNDFILE"), o.DoubleStrokeFile);
    o.BellOn = file.Second(ShipBellOption);
    o.BellIcon = file.Second(BellIconOption);
}

// Each limit 4 to 200, else its default; the top of the scale is the last limit equal
// to the stored value, none keeps the first.
void ReadSpeedScale(const SettingsReader& file, Options& o)
{
    for (size_t k = 0; k < o.SpeedLimits.size(); ++k) {
        const QString fallback = IntToText(o.SpeedLimits[k]);
        const int v = file.Number(QStringLiteral("SPEEDLIMITS"), QStringLiteral("SPEEDLIMIT") + IntToText(static_cast<int>(k) + 1), fallback);
        if (v >= 4 && v <= 200) o.SpeedLimits[k] = v;
    }
    QString text = file.Raw(Instrument, QStringLiteral("TOPSPEEDLIMIT"), QStringLiteral("8"));
    TrimSpaces(text);
    const int top = TextToInt(text);
    o.TopSpeedItem = 0;
    for (size_t i = 0; i < o.SpeedLimits.size(); ++i)
        if (o.SpeedLimits[i] == top) o.TopSpeedItem = static_cast<int>(i);
}

// A rate of the table or AUTO; anything else keeps the default, as the other keys do.
void ReadBaud(const SettingsReader& file, Options& o)
{
    const QString baud = file.Keyword(ComPortSection, QStringLiteral("BAUD"), IntToText(o.Baud));
    if (baud == Automatic)
        o.Baud = AutomaticBaud;
    else if (IsBaudRate(TextToInt(baud)))
        o.Baud = TextToInt(baud);
    const int found = file.Number(ComPortSection, QStringLiteral("FOUNDBAUD"), IntToText(o.FoundBaud));
    if (IsBaudRate(found)) o.FoundBaud = found;
}

} // namespace


int FindSpeedUnit(const QString& keyword)
{
    for (size_t i = 0; i < SpeedUnits.size(); ++i)
        for (const char* k : SpeedUnits[i].Keywords)
            if (k && keyword == QLatin1String(k)) return static_cast<int>(i);
    return NoSpeedUnit;
}

int SpeedUnitOfItem(int item) { return item >= 0 && item < static_cast<int>(SpeedUnits.size()) ? item : 0; }

QString PortSetting(const QString& source, const QString& prefix)
{
    if (IsNetworkAddress(source)) return source;
    QString name = source;
    if (name.startsWith(QStringLiteral("/dev/"))) name.remove(0, 5);
    if (name.startsWith(prefix) && !name.contains(QLatin1Char('/'))) return name.mid(prefix.size());
    if (name.startsWith(QStringLiteral("pts/"))) return QString();
    return source.startsWith(QLatin1Char('/')) ? source : QStringLiteral("/dev/") + source;
}

bool PortSettingNamesItself(const QString& stored)
{
    return IsNetworkAddress(stored) || stored.startsWith(QLatin1Char('/'));
}

QString PortOfSetting(const QString& stored, const QString& prefix)
{
    return PortSettingNamesItself(stored) ? stored : prefix + stored;
}

Options ReadOptions(const QString& settingsFile)
{
    const SettingsReader file(settingsFile);
    Options o;
    o.PortNumber = file.Raw(ComPortSection, QStringLiteral("NUMBER"), o.PortNumber);
    ReadBaud(file, o);
    ReadBell(file, o);
    o.ColorIndex = file.Number(Instrument, QStringLiteral("COLORINDEX"), QStringLiteral("0"));
    o.NorthNeedle = file.Second(NorthIndicatorOption);
    o.CourseUp = file.Second(CompassUpOption);
    o.LocalDirections = file.Second(DirectionsOption);
    o.SpeedUnit = FindSpeedUnit(file.Keyword(Instrument, QStringLiteral("SPEEDUNIT"), QStringLiteral("KNOTS")));
    ReadSpeedScale(file, o);
    o.StaleSeconds = StaleSecondsOf(file.Raw(Instrument, StaleSecondsKey, IntToText(o.StaleSeconds)));
    for (size_t i = 0; i < CustomColourKeys.size(); ++i)
        o.CustomColours[i] = ParseCustomColour(file.Raw(CustomColours, QLatin1String(CustomColourKeys[i].Key), QLatin1String(CustomColourKeys[i].Default)));
    return o;
}

int ReadStaleSeconds(const QString& settingsFile)
{
    return StaleSecondsOf(IniReadString(settingsFile, Instrument, StaleSecondsKey, IntToText(Options().StaleSeconds)));
}

TColor ParseCustomColour(const QString& text)
{
    QString value = text;
    RemoveChar(value, QLatin1Char(' '));
    const QStringList fields = SplitFields(value, QStringLiteral(","));
    // Missing fields read as 0.
    const auto channel = [&](int field) { return static_cast<TColor>(TextToInt(fields.value(field - 1))) & 0xFFu; };
    return channel(1) | (channel(2) << 8) | (channel(3) << 16);
}

TColor ReadCustomColour(const QString& settingsFile, const QString& key, const QString& defaultText)
{
    return ParseCustomColour(IniReadString(settingsFile, CustomColours, key, defaultText));
}

void WriteTwoWay(const QString& settingsFile, const TwoWayOption& option, bool second)
{
    IniWriteString(settingsFile, QLatin1String(option.Section), QLatin1String(option.Key),
                   QLatin1String(second ? option.Second : option.First));
}

void WriteColorIndex(const QString& settingsFile, int index)
{
    IniWriteString(settingsFile, Instrument, QStringLiteral("COLORINDEX"), IntToText(index));
}

void WriteSpeedUnit(const QString& settingsFile, int unit)
{
    IniWriteString(settingsFile, Instrument, QStringLiteral("SPEEDUNIT"), QLatin1String(SpeedUnits[static_cast<size_t>(SpeedUnitOfItem(unit))].Keywords[0]));
}

void WriteTopSpeedLimit(const QString& settingsFile, int limit)
{
    IniWriteString(settingsFile, Instrument, QStringLiteral("TOPSPEEDLIMIT"), IntToText(limit));
}

void WriteBaud(const QString& settingsFile, int baud)
{
    IniWriteString(settingsFile, ComPortSection, QStringLiteral("BAUD"), baud == AutomaticBaud ? Automatic : IntToText(baud));
}

void WriteFoundBaud(const QString& settingsFile, int rate)
{
    IniWriteString(settingsFile, ComPortSection, QStringLiteral("FOUNDBAUD"), IntToText(rate));
}
