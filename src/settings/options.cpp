// The option controls on the right of the control panel. Each handler stores the
// new choice under its key in section INSTRUMENT at once and shows the file again.
// A failing write ends the handler with its error: what was changed before the
// write stays in force, the file keeps its old value and the view is not reloaded.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/memo.h"
#include "platform/radio_group.h"

namespace {

void StoreChoice(TMemo* view, const QString& key, const QString& value)
{
    IniWriteString(TForm1::SettingsFile(), QStringLiteral("INSTRUMENT"), key, value);
    view->LoadFromFile(TForm1::SettingsFile());
}

} // namespace

void TForm1::RGColorsClick(QObject*)
{
    // The scheme itself is applied when the instrument is next entered.
    StoreChoice(MemoINI, QStringLiteral("COLORINDEX"), IntToText(RGColors->ItemIndex()));
}

void TForm1::RGCompassUpClick(QObject*)
{
    StoreChoice(MemoINI, QStringLiteral("COMPASSUP"),
                RGCompassUp->ItemIndex() == 1 ? QStringLiteral("SHIPCOURSEUP") : QStringLiteral("NORTHUP"));
}

void TForm1::RGNorthIndicatorClick(QObject*)
{
    StoreChoice(MemoINI, QStringLiteral("NORTHINDICATOR"),
                RGNorthIndicator->ItemIndex() == 1 ? QStringLiteral("NEEDLE") : QStringLiteral("ARROW"));
}

void TForm1::RGDirectionsClick(QObject*)
{
    // The local names store their own key first.
    SetDirectionNames();
    StoreChoice(MemoINI, QStringLiteral("DIRECTIONS"),
                RGDirections->ItemIndex() == 1 ? QStringLiteral("LOCAL") : QStringLiteral("ENGLISH"));
}

void TForm1::RGSpeedUnitClick(QObject*)
{
    QString keyword;
    switch (RGSpeedUnit->ItemIndex()) {
    case 1:
        SpeedUnitStr = LangKmhStr;
        SpeedUnitFactorReal = 1.852;
        keyword = QStringLiteral("KMH");
        break;
    case 2:
        SpeedUnitStr = LangMphStr;
        SpeedUnitFactorReal = 1.151;
        keyword = QStringLiteral("MPH");
        break;
    default:
        SpeedUnitStr = LangKnotsStr;
        SpeedUnitFactorReal = 1.0;
        keyword = QStringLiteral("KNOTS");
        break;
    }
    // The limits keep their numbers; they now count in the new unit.
    for (int k = 0; k < 3; ++k)
        RGTopSpeedLimit->SetItem(k, IntToText(TopSpeedLimitSetting[static_cast<size_t>(k)]) + QLatin1Char(' ') + SpeedUnitStr);
    StoreChoice(MemoINI, QStringLiteral("SPEEDUNIT"), keyword);
}

void TForm1::RGTopSpeedLimitClick(QObject*)
{
    MaxSpeed = 0.0;
    const int i = RGTopSpeedLimit->ItemIndex();
    if (i < 0 || i > 2) return; // nothing selected: no limit to store
    TopSpeedLimit = TopSpeedLimitSetting[static_cast<size_t>(i)];
    StoreChoice(MemoINI, QStringLiteral("TOPSPEEDLIMIT"), IntToText(TopSpeedLimit));
}
