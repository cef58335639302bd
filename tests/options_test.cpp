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
        TRadioGroup* TForm1::*group;
        int index;
        const char* key;
        const char* value;
    } clicks[] = {
        {&TForm1::RGColors, 3, "COLORINDEX", "3"},
        {&TForm1::RGColors, 10, "COLORINDEX", "10"},
        {&TForm1::RGColors, 0, "COLORINDEX", "0"},
        {&TForm1::RGCompassUp, 1, "COMPASSUP", "SHIPCOURSEUP"},
        {&TForm1::RGCompassUp, 0, "COMPASSUP", "NORTHUP"},
        {&TForm1::RGNorthIndicator, 1, "NORTHINDICATOR", "NEEDLE"},
        {&TForm1::RGNorthIndicator, 0, "NORTHINDICATOR", "ARROW"},
        {&TForm1::RGDirections, 1, "DIRECTIONS", "LOCAL"},
        {&TForm1::RGDirections, 0, "DIRECTIONS", "ENGLISH"},
        {&TForm1::RGSpeedUnit, 1, "SPEEDUNIT", "KMH"},
        {&TForm1::RGSpeedUnit, 2, "SPEEDUNIT", "MPH"},
        {&TForm1::RGSpeedUnit, 0, "SPEEDUNIT", "KNOTS"},
        {&TForm1::RGTopSpeedLimit, 1, "TOPSPEEDLIMIT", "16"},
        {&TForm1::RGTopSpeedLimit, 2, "TOPSPEEDLIMIT", "32"},
        {&TForm1::RGTopSpeedLimit, 0, "TOPSPEEDLIMIT", "8"},
    };
    TForm1& f = Start();
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        ClickItem(f.*c.group, c.index);
        EXPECT_EQ((f.*c.group)->ItemIndex(), c.index);
        EXPECT_EQ(Stored("INSTRUMENT", c.key), QLatin1String(c.value));
        EXPECT_EQ(f.MemoINI->Lines(), ReadTextLines(SettingsFile()));
        EXPECT_TRUE(f.MemoINI->Lines().contains(QLatin1String(c.key) + QLatin1Char('=') + QLatin1String(c.value)));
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
    f.MaxSpeed = 7.5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        ClickItem(f.RGSpeedUnit, c.index);
        EXPECT_EQ(f.SpeedUnitStr, QLatin1String(c.unit));
        EXPECT_EQ(f.SpeedUnitFactorReal, c.factor);
        const QString u = QLatin1Char(' ') + QLatin1String(c.unit);
        EXPECT_EQ(f.RGTopSpeedLimit->Items(), (QStringList{"8" + u, "10" + u, "32" + u}));
        EXPECT_EQ(f.MaxSpeed, 7.5) << "the maximum keeps its number";
        EXPECT_EQ(f.TopSpeedLimit, 8) << "the limits keep their numbers";
    }
}

TEST_F(OptionsTest, TopSpeedSetsTheScaleAndResetsTheMaximum)
{
    TForm1& f = Start(StartIni + "[SPEEDLIMITS]\r\nSPEEDLIMIT1=5\r\nSPEEDLIMIT2=12\r\nSPEEDLIMIT3=150\r\n");
    const int expected[] = {12, 150, 5};
    const int order[] = {1, 2, 0};
    for (int n = 0; n < 3; ++n) {
        f.MaxSpeed = 9.9;
        ClickItem(f.RGTopSpeedLimit, order[n]);
        EXPECT_EQ(f.MaxSpeed, 0.0);
        EXPECT_EQ(f.TopSpeedLimit, expected[n]);
        EXPECT_EQ(Stored("INSTRUMENT", "TOPSPEEDLIMIT"), IntToText(expected[n]));
    }
}

TEST_F(OptionsTest, ColourChoiceIsStoredButNotApplied)
{
    TForm1& f = Start();
    const TColor before[] = {f.Colours.BG, f.Colours.SOG, f.Colours.COG, f.Colours.NORTH, f.Colours.ROSE, f.Colours.POS, f.Colours.TOP, f.Colours.TIME, f.Colours.BELL};
    ClickItem(f.RGColors, 6);
    const TColor after[] = {f.Colours.BG, f.Colours.SOG, f.Colours.COG, f.Colours.NORTH, f.Colours.ROSE, f.Colours.POS, f.Colours.TOP, f.Colours.TIME, f.Colours.BELL};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(after[i], before[i]) << i;
    EXPECT_EQ(Stored("INSTRUMENT", "COLORINDEX"), QStringLiteral("6"));
}

TEST_F(OptionsTest, LocalDirectionsStoreTheNamesFirst)
{
    TForm1& f = Start();
    ClickItem(f.RGDirections, 1);
    const QStringList lines = f.MemoINI->Lines();
    const int names = lines.indexOf(QStringLiteral("DIRECTIONSLOCAL=N,N#216,#216,S#216,S,SV,V,NV"));
    const int choice = lines.indexOf(QStringLiteral("DIRECTIONS=LOCAL"));
    ASSERT_GE(names, 0);
    ASSERT_GE(choice, 0);
    EXPECT_LT(names, choice);
    EXPECT_EQ(f.LbLocal->text(), QStringLiteral("N,NØ,Ø,SØ,S,SV,V,NV"));
    EXPECT_EQ(f.CDstr[2], QStringLiteral("Ø"));
    ClickItem(f.RGDirections, 0);
    EXPECT_EQ(f.LbLocal->text(), QStringLiteral("N,NE,E,SE,S,SW,W,NW"));
    EXPECT_EQ(Stored("INSTRUMENT", "DIRECTIONS"), QStringLiteral("ENGLISH"));
}

TEST_F(OptionsTest, ClickingTheSelectedItemWritesNothing)
{
    TRadioGroup* TForm1::*groups[] = {&TForm1::RGColors, &TForm1::RGCompassUp, &TForm1::RGNorthIndicator,
                                      &TForm1::RGDirections, &TForm1::RGSpeedUnit, &TForm1::RGTopSpeedLimit};
    TForm1& f = Start();
    ClickItem(f.RGTopSpeedLimit, 1);
    ClickItem(f.RGColors, 4);
    const QByteArray file = Ini();
    const QStringList view = f.MemoINI->Lines();
    f.MaxSpeed = 3.25;
    for (auto g : groups) {
        const int index = (f.*g)->ItemIndex();
        ClickItem(f.*g, index);
        EXPECT_EQ((f.*g)->ItemIndex(), index);
        (f.*g)->SetItemIndex(index); // the same from code
    }
    EXPECT_EQ(Ini(), file);
    EXPECT_EQ(f.MemoINI->Lines(), view);
    EXPECT_EQ(f.MaxSpeed, 3.25) << "the top-speed handler ran";
}

TEST_F(OptionsTest, BellBoxStoresItsState)
{
    TForm1& f = Start();
    f.Bell().SetLastBell(5);
    f.CBSkibsUrAktivt->click();
    EXPECT_TRUE(f.CBSkibsUrAktivt->isChecked());
    EXPECT_TRUE(f.BtnSoundTest->isEnabled());
    EXPECT_EQ(f.Bell().LastBell(), 0);
    EXPECT_EQ(Stored("BELLS", "SHIPBELL"), QStringLiteral("ENABLED"));
    EXPECT_TRUE(f.MemoINI->Lines().contains(QStringLiteral("SHIPBELL=ENABLED")));
    f.CBSkibsUrAktivt->click();
    EXPECT_FALSE(f.BtnSoundTest->isEnabled());
    EXPECT_EQ(Stored("BELLS", "SHIPBELL"), QStringLiteral("DISABLED"));
    EXPECT_EQ(f.MemoINI->Lines(), ReadTextLines(SettingsFile()));
}

TEST_F(OptionsTest, FailingWriteIsShownAndLeavesTheFileWhole)
{
    TForm1& f = Start();
    const QByteArray file = Ini();
    const QStringList view = f.MemoINI->Lines();
    SetMode(Folder.Dir.path(), 0555);
    {
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        ClickItem(f.RGSpeedUnit, 1);
        f.MaxSpeed = 4.0;
        ClickItem(f.RGTopSpeedLimit, 2);
        ClickItem(f.RGColors, 5);
    }
    SetMode(Folder.Dir.path(), 0700);
    // Told once, not once for each choice that could not be saved.
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(Errors.Messages[0], QStringLiteral("Unable to write to %1").arg(SettingsFile()));
    EXPECT_EQ(Ini(), file);
    EXPECT_EQ(QDir(Folder.Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kurslyn.ini")});
    EXPECT_EQ(f.MemoINI->Lines(), view) << "the view is not reloaded";
    // What the handlers changed before the write stays in force.
    EXPECT_EQ(f.SpeedUnitFactorReal, 1.852);
    EXPECT_EQ(f.RGTopSpeedLimit->Items()[0], QStringLiteral("8 Kmh"));
    EXPECT_EQ(f.TopSpeedLimit, 32);
    EXPECT_EQ(f.MaxSpeed, 0.0);
    EXPECT_EQ(f.RGColors->ItemIndex(), 5);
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
        ClickItem(f.RGColors, 7);
        ClickItem(f.RGCompassUp, 1);
        ClickItem(f.RGNorthIndicator, 1);
        ClickItem(f.RGDirections, 1);
        ClickItem(f.RGSpeedUnit, 1);
        ClickItem(f.RGTopSpeedLimit, 2);
        f.CBSkibsUrAktivt->click();
        f.close(); // runs FormClose
        Form.reset();
    }
    TForm1& f = MakeForm();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(f.Texts.Language, QStringLiteral("DANSK"));
    EXPECT_EQ(f.RGColors->ItemIndex(), 7);
    EXPECT_EQ(f.RGColors->Items()[7], QStringLiteral("Nat sort/grøn"));
    EXPECT_EQ(f.RGCompassUp->ItemIndex(), 1);
    EXPECT_EQ(f.RGNorthIndicator->ItemIndex(), 1);
    EXPECT_EQ(f.RGDirections->ItemIndex(), 1);
    EXPECT_EQ(f.LbLocal->text(), QStringLiteral("N,NØ,Ø,SØ,S,SV,V,NV"));
    EXPECT_TRUE(f.LocalDanish);
    EXPECT_EQ(f.RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.SpeedUnitStr, QStringLiteral("Km/t"));
    EXPECT_EQ(f.SpeedUnitFactorReal, 1.852);
    EXPECT_EQ(f.RGTopSpeedLimit->ItemIndex(), 2);
    EXPECT_EQ(f.RGTopSpeedLimit->Items()[2], QStringLiteral("32 Km/t"));
    EXPECT_EQ(f.TopSpeedLimit, 32);
    EXPECT_TRUE(f.CBSkibsUrAktivt->isChecked());
    EXPECT_TRUE(f.BtnSoundTest->isEnabled());
    EXPECT_EQ(f.CBSkibsUrAktivt->text(), QStringLiteral("Skibsklokke &AKTIV"));
    // The hand-made keys of the shipped file are still there.
    EXPECT_EQ(Stored("BELLS", "1BELLSOUNDFILE"), QStringLiteral("bell.wav"));
    EXPECT_EQ(Stored("CUSTOMCOLORS", "BELL"), QStringLiteral("160,0,40"));
}

} // namespace
