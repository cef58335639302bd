// The option controls: each click stores its choice at once and shows the file
// again; every choice comes back after a restart.
#include "support/settings_rights.h"
#include "support/test_support.h"

#include "platform/inifile.h"
#include "ui/controls/memo.h"
#include "ui/bell/bell_player.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// A user's click on item i of a group.
void ClickItem(TRadioGroup* group, int i)
{
    const auto buttons = group->findChildren<QRadioButton*>();
    ASSERT_LT(i, buttons.size());
    buttons[i]->click();
}

// A settings file with lines that no handler may touch.
const QByteArray StartIni = "[COMPORT]\r\nNUMBER=NOPORT\r\n\r\n[KEEP]\r\nNOTE=written by hand ; kept\r\n\r\n"
                            "[INSTRUMENT]\r\nCOLORINDEX=0\r\n\r\n[TAIL]\r\nLAST=1\r\n";

class OptionsTest : public FormTest {
protected:
    TForm1& Start(const QByteArray& ini = StartIni)
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
        return MakeForm();
    }
    QByteArray Ini() const { return Folder.Read(QStringLiteral("Kurslyn.ini")); }
    QString Stored(const char* section, const char* key) const
    {
        return IniReadString(SettingsFile(), QLatin1String(section), QLatin1String(key), QStringLiteral("<absent>"));
    }
};

TEST_F(OptionsTest, EachGroupStoresItsKeyAndValue)
{
    const struct {
        TRadioGroup* PanelControls::*group;
        int index;
        const char* key;
        const char* value;
    } clicks[] = {
        {&PanelControls::RGColors, 3, "COLORINDEX", "3"},
        {&PanelControls::RGColors, 10, "COLORINDEX", "10"},
        {&PanelControls::RGColors, 0, "COLORINDEX", "0"},
        {&PanelControls::RGCompassUp, 1, "COMPASSUP", "SHIPCOURSEUP"},
        {&PanelControls::RGCompassUp, 0, "COMPASSUP", "NORTHUP"},
        {&PanelControls::RGNorthIndicator, 1, "NORTHINDICATOR", "NEEDLE"},
        {&PanelControls::RGNorthIndicator, 0, "NORTHINDICATOR", "ARROW"},
        {&PanelControls::RGDirections, 1, "DIRECTIONS", "LOCAL"},
        {&PanelControls::RGDirections, 0, "DIRECTIONS", "ENGLISH"},
        {&PanelControls::RGSpeedUnit, 1, "SPEEDUNIT", "KMH"},
        {&PanelControls::RGSpeedUnit, 2, "SPEEDUNIT", "MPH"},
        {&PanelControls::RGSpeedUnit, 0, "SPEEDUNIT", "KNOTS"},
        {&PanelControls::RGTopSpeedLimit, 1, "TOPSPEEDLIMIT", "16"},
        {&PanelControls::RGTopSpeedLimit, 2, "TOPSPEEDLIMIT", "32"},
        {&PanelControls::RGTopSpeedLimit, 0, "TOPSPEEDLIMIT", "8"},
    };
    TForm1& f = Start();
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ClickItem(f.Controls().*c.group, c.index);
        EXPECT_EQ((f.Controls().*c.group)->ItemIndex(), c.index);
        EXPECT_EQ(Stored("INSTRUMENT", c.key), QLatin1String(c.value));
        EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
        EXPECT_TRUE(f.Controls().MemoINI->Lines().contains(QLatin1String(c.key) + QLatin1Char('=') + QLatin1String(c.value)));
        // Only the keys of section INSTRUMENT change.
        EXPECT_TRUE(Ini().startsWith("[COMPORT]\r\nNUMBER=NOPORT\r\n\r\n[KEEP]\r\nNOTE=written by hand ; kept\r\n\r\n[INSTRUMENT]\r\n"));
        EXPECT_TRUE(Ini().endsWith("\r\n[TAIL]\r\nLAST=1\r\n"));
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(OptionsTest, SpeedUnitSetsUnitFactorAndScaleTexts)
{
    const struct {
        int index;
        const char* unit;
        double factor;
    } cases[] = {{1, "Kmh", 1.852}, {2, "Mph", 1.151}, {0, "Knots", 1.0}};
    TForm1& f = Start(StartIni + "[SPEEDLIMITS]\r\nSPEEDLIMIT2=10\r\n");
    f.Readings().SetMaximum(7.5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        ClickItem(f.Controls().RGSpeedUnit, c.index);
        EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QLatin1String(c.unit));
        EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, c.factor);
        const QString u = QLatin1Char(' ') + QLatin1String(c.unit);
        EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items(), (QStringList{"8" + u, "10" + u, "32" + u}));
        EXPECT_EQ(f.Readings().Maximum(), 7.5) << "the maximum keeps its number";
        EXPECT_EQ(f.Chooser().Choices().TopSpeed, 8) << "the limits keep their numbers";
    }
}

TEST_F(OptionsTest, TopSpeedSetsTheScaleAndResetsTheMaximum)
{
    TForm1& f = Start(StartIni + "[SPEEDLIMITS]\r\nSPEEDLIMIT1=5\r\nSPEEDLIMIT2=12\r\nSPEEDLIMIT3=150\r\n");
    const int expected[] = {12, 150, 5};
    const int order[] = {1, 2, 0};
    for (int n = 0; n < 3; ++n) {
        f.Readings().SetMaximum(9.9);
        ClickItem(f.Controls().RGTopSpeedLimit, order[n]);
        EXPECT_EQ(f.Readings().Maximum(), 0.0);
        EXPECT_EQ(f.Chooser().Choices().TopSpeed, expected[n]);
        EXPECT_EQ(Stored("INSTRUMENT", "TOPSPEEDLIMIT"), IntToText(expected[n]));
    }
}

TEST_F(OptionsTest, ColourChoiceIsStoredButNotApplied)
{
    TForm1& f = Start();
    const TColor before[] = {f.Chooser().Choices().Colours.BG, f.Chooser().Choices().Colours.SOG, f.Chooser().Choices().Colours.COG, f.Chooser().Choices().Colours.NORTH, f.Chooser().Choices().Colours.ROSE, f.Chooser().Choices().Colours.POS, f.Chooser().Choices().Colours.TOP, f.Chooser().Choices().Colours.TIME, f.Chooser().Choices().Colours.BELL};
    ClickItem(f.Controls().RGColors, 6);
    const TColor after[] = {f.Chooser().Choices().Colours.BG, f.Chooser().Choices().Colours.SOG, f.Chooser().Choices().Colours.COG, f.Chooser().Choices().Colours.NORTH, f.Chooser().Choices().Colours.ROSE, f.Chooser().Choices().Colours.POS, f.Chooser().Choices().Colours.TOP, f.Chooser().Choices().Colours.TIME, f.Chooser().Choices().Colours.BELL};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(Stored("INSTRUMENT", "COLORINDEX"), QStringLiteral("6"));
}

TEST_F(OptionsTest, LocalDirectionsStoreTheNamesFirst)
{
    TForm1& f = Start();
    ClickItem(f.Controls().RGDirections, 1);
    const QStringList lines = f.Controls().MemoINI->Lines();
    const int names = lines.indexOf(QStringLiteral("DIRECTIONSLOCAL=N,N#216,#216,S#216,S,SV,V,NV"));
    const int choice = lines.indexOf(QStringLiteral("DIRECTIONS=LOCAL"));
    ASSERT_GE(names, 0);
    ASSERT_GE(choice, 0);
    EXPECT_LT(names, choice);
    EXPECT_EQ(f.Controls().LbLocal->text(), QStringLiteral("N,NØ,Ø,SØ,S,SV,V,NV"));
    EXPECT_EQ(f.Chooser().Choices().Directions[2], QStringLiteral("Ø"));
    ClickItem(f.Controls().RGDirections, 0);
    EXPECT_EQ(f.Controls().LbLocal->text(), QStringLiteral("N,NE,E,SE,S,SW,W,NW"));
    EXPECT_EQ(Stored("INSTRUMENT", "DIRECTIONS"), QStringLiteral("ENGLISH"));
}

TEST_F(OptionsTest, ClickingTheSelectedItemWritesNothing)
{
    TRadioGroup* PanelControls::*groups[] = {&PanelControls::RGColors, &PanelControls::RGCompassUp, &PanelControls::RGNorthIndicator,
                                      &PanelControls::RGDirections, &PanelControls::RGSpeedUnit, &PanelControls::RGTopSpeedLimit};
    TForm1& f = Start();
    ClickItem(f.Controls().RGTopSpeedLimit, 1);
    ClickItem(f.Controls().RGColors, 4);
    const QByteArray file = Ini();
    const QStringList view = f.Controls().MemoINI->Lines();
    f.Readings().SetMaximum(3.25);
    for (auto g : groups) {
        const int index = (f.Controls().*g)->ItemIndex();
        ClickItem(f.Controls().*g, index);
        EXPECT_EQ((f.Controls().*g)->ItemIndex(), index);
        (f.Controls().*g)->SetItemIndex(index); // the same from code
    }
    EXPECT_EQ(Ini(), file);
    EXPECT_EQ(f.Controls().MemoINI->Lines(), view);
    EXPECT_EQ(f.Readings().Maximum(), 3.25) << "the top-speed handler ran";
}

TEST_F(OptionsTest, BellBoxStoresItsState)
{
    TForm1& f = Start();
    f.Bell().SetLastBell(5);
    f.Controls().CBSkibsUrAktivt->click();
    EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
    EXPECT_TRUE(f.Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(f.Bell().LastBell(), 0);
    EXPECT_EQ(Stored("BELLS", "SHIPBELL"), QStringLiteral("ENABLED"));
    EXPECT_TRUE(f.Controls().MemoINI->Lines().contains(QStringLiteral("SHIPBELL=ENABLED")));
    f.Controls().CBSkibsUrAktivt->click();
    EXPECT_FALSE(f.Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(Stored("BELLS", "SHIPBELL"), QStringLiteral("DISABLED"));
    EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
}

TEST_F(OptionsTest, FailingWriteIsShownAndLeavesTheFileWhole)
{
    TForm1& f = Start();
    const QByteArray file = Ini();
    const QStringList view = f.Controls().MemoINI->Lines();
    SetMode(Folder.Dir.path(), 0555);
    {
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        ClickItem(f.Controls().RGSpeedUnit, 1);
        f.Readings().SetMaximum(4.0);
        ClickItem(f.Controls().RGTopSpeedLimit, 2);
        ClickItem(f.Controls().RGColors, 5);
    }
    SetMode(Folder.Dir.path(), 0700);
    // Told once, not once for each choice that could not be saved.
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Errors.Messages[0], QStringLiteral("Unable to write to %1").arg(SettingsFile()));
    EXPECT_EQ(Ini(), file);
    EXPECT_EQ(QDir(Folder.Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kurslyn.ini")});
    EXPECT_EQ(f.Controls().MemoINI->Lines(), view) << "the view is not reloaded";
    // What the handlers changed before the write stays in force.
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.852);
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items()[0], QStringLiteral("8 Kmh"));
    EXPECT_EQ(f.Chooser().Choices().TopSpeed, 32);
    EXPECT_EQ(f.Readings().Maximum(), 0.0);
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 5);
}

// Every option set, the window closed, the program started again: every choice is back.
TEST_F(OptionsTest, EveryChoiceSurvivesARestart)
{
    QFile ini(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"));
    QFile languages(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn-languages.txt"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    ASSERT_TRUE(languages.open(QIODevice::ReadOnly));
    Folder.Write(QStringLiteral("Kurslyn-languages.txt"), languages.readAll().replace("LANGUAGE=ENGLISH", "LANGUAGE=Dansk"));
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini.readAll());

    {
        TForm1& f = MakeForm();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        ClickItem(f.Controls().RGColors, 7);
        ClickItem(f.Controls().RGCompassUp, 1);
        ClickItem(f.Controls().RGNorthIndicator, 1);
        ClickItem(f.Controls().RGDirections, 1);
        ClickItem(f.Controls().RGSpeedUnit, 1);
        ClickItem(f.Controls().RGTopSpeedLimit, 2);
        f.Controls().CBSkibsUrAktivt->click();
        f.close(); // runs FormClose
        Form.reset();
    }
    TForm1& f = MakeForm();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(f.Panel().Texts().Language, QStringLiteral("DANSK"));
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 7);
    EXPECT_EQ(f.Controls().RGColors->Items()[7], QStringLiteral("Nat sort/grøn"));
    EXPECT_EQ(f.Controls().RGCompassUp->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGNorthIndicator->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGDirections->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().LbLocal->text(), QStringLiteral("N,NØ,Ø,SØ,S,SV,V,NV"));
    EXPECT_TRUE(f.Chooser().Choices().LocalDanish);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Km/t"));
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.852);
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 2);
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items()[2], QStringLiteral("32 Km/t"));
    EXPECT_EQ(f.Chooser().Choices().TopSpeed, 32);
    EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
    EXPECT_TRUE(f.Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(f.Controls().CBSkibsUrAktivt->text(), QStringLiteral("Skibsklokke &AKTIV"));
    // The hand-made keys of the shipped file are still there.
    EXPECT_EQ(Stored("BELLS", "1BELLSOUNDFILE"), QStringLiteral("bell.wav"));
    EXPECT_EQ(Stored("CUSTOMCOLORS", "BELL"), QStringLiteral("160,0,40"));
}

} // namespace
