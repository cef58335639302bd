// The option controls without a window: a choice is in force at once, stored under
// its key, and the stored options are put back on the controls.
#include "support/test_support.h"

#include "core/options.h"
#include "ui/controls/radio_group.h"
#include "ui/panel/control_panel.h"
#include "ui/settings/instrument_chooser.h"
#include "ui/settings/settings_store.h"

#include <QLabel>

namespace {

// A choice made on Panel passes through Chooser to the ini file in Folder, and the tests read all
// three ends. The members are built in the order they are declared: Settings takes the places of
// Folder, and Chooser takes Panel and Settings, so a changed order would hand over objects that
// are not built yet.
class ChooserTest : public ::testing::Test {
protected:
    TempAppFolder Folder;
    ErrorRecorder Errors;
    ControlPanel Panel;
    SettingsStore Settings{Folder.Places(), Errors.Report};
    InstrumentChooser Chooser{Panel, Settings, Errors.Report};
    QString Stored(const char* key) const
    {
        // Reads the file itself and not what Settings holds, so a match shows that the choice has
        // reached the disk. A missing key gives an empty text.
        return IniReadString(Folder.Places().SettingsFile, QStringLiteral("INSTRUMENT"), QString::fromLatin1(key), QString());
    }
};

TEST_F(ChooserTest, StoredOptionsComeBackOnTheControlsAndInTheChoices)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"),
                 "[INSTRUMENT]\r\nSPEEDUNIT=KMH\r\nTOPSPEEDLIMIT=16\r\nCOLORINDEX=6\r\nDIRECTIONS=LOCAL\r\n"
                 "DIRECTIONSLOCAL=N,NO,O,SO,S,SV,V,NV\r\n[BELLS]\r\nBELLICON=BELL\r\n");
    Chooser.Load(Settings.Read());
    const InstrumentChoices& c = Chooser.Choices();
    // A knot is 1.852 km/h, so the factor turns knots into the chosen unit.
    EXPECT_DOUBLE_EQ(c.SpeedUnitFactor, 1.852);
    EXPECT_EQ(c.TopSpeed, 16);
    EXPECT_EQ(Panel.Controls().RGTopSpeedLimit->ItemIndex(), 1);
    EXPECT_EQ(Panel.Controls().RGTopSpeedLimit->Items()[1], QStringLiteral("16 ") + c.SpeedUnit);
    EXPECT_EQ(Panel.Controls().RGColors->ItemIndex(), 6);
    EXPECT_EQ(c.BellIcon, QStringLiteral("$"));
    EXPECT_EQ(c.Directions[2], QStringLiteral("O"));
    EXPECT_FALSE(c.LocalDanish);
    EXPECT_EQ(Panel.Controls().LbLocal->text(), QStringLiteral("N,NO,O,SO,S,SV,V,NV"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(ChooserTest, AChoiceIsInForceAndStoredAtOnce)
{
    Chooser.Load(Settings.Read());
    int scalesChosen = 0;
    // Connected after Load, so signals sent while loading are not counted. The count is read after
    // both the unit and the limit have been chosen: together they may signal once.
    QObject::connect(&Chooser, &InstrumentChooser::ScaleChosen, [&] { ++scalesChosen; });
    Panel.Controls().RGSpeedUnit->SetItemIndex(2);
    EXPECT_NE(Chooser.Choices().SpeedUnitFactor, 1.0);
    EXPECT_EQ(Stored("SPEEDUNIT"), QStringLiteral("MPH"));
    EXPECT_EQ(Panel.Controls().RGTopSpeedLimit->Items()[0], QStringLiteral("8 ") + Chooser.Choices().SpeedUnit)
        << "the limits keep their numbers in the new unit";

    Panel.Controls().RGTopSpeedLimit->SetItemIndex(2);
    EXPECT_EQ(scalesChosen, 1);
    EXPECT_EQ(Chooser.Choices().TopSpeed, 32);
    EXPECT_EQ(Stored("TOPSPEEDLIMIT"), QStringLiteral("32"));

    Panel.Controls().RGColors->SetItemIndex(7);
    EXPECT_EQ(Stored("COLORINDEX"), QStringLiteral("7"));
    // Green night tones, unlike the scheme in force after loading, so the two comparisons can tell
    // stored from applied.
    const InstrumentColours scheme = *SchemeColours(7, Chooser.Choices().CustomColours);
    EXPECT_NE(Chooser.Choices().Colours, scheme) << "a click stores the scheme; it is applied when asked";
    Chooser.ApplyColorScheme();
    EXPECT_EQ(Chooser.Choices().Colours, scheme);
}

} // namespace
