// Loading the settings file into the window, on real files in a temporary program folder.
#include "support/file_size_limit.h"
#include "support/pty.h"
#include "support/settings_rights.h"
#include "support/test_support.h"

#include "sources/comport.h"
#include "sources/serial_names.h"
#include "core/options.h"
#include "platform/inifile.h"
#include "platform/media_player.h"
#include "ui/controls/memo.h"
#include "ui/bell/bell_player.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <QElapsedTimer>

#include <functional>

#include <sched.h>
#include <sys/mount.h>

namespace {

// Fixture for the loading tests. The window loads the settings while it is built, so the file has
// to be in the folder before MakeForm runs. Tests that need several windows destroy the old one
// with Form.reset() before writing the next file.
class SettingsTest : public FormTest {
protected:
    // Writes the settings file and builds the window, which loads it.
    TForm1& Start(const QByteArray& ini)
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
        return MakeForm();
    }
    // Raw bytes, so a comparison also notices changed line ends, blanks or letter case, which
    // reading a single value through Stored would hide.
    QByteArray Ini() const { return Folder.Read(QStringLiteral("Kurslyn.ini")); }
    // The fallback text tells a missing key from a key stored with nothing after the "=": the
    // first gives "<absent>", the second an empty string, as the NUMBER= check in
    // StoredPortIsOpenedAndReceives needs.
    QString Stored(const char* section, const char* key) const
    {
        return IniReadString(SettingsFile(), QLatin1String(section), QLatin1String(key), QStringLiteral("<absent>"));
    }
    // Speed and course of a fix received through a pseudo-terminal, as the panel shows them.
    void ExpectFixShown(TForm1& f, const QByteArray& sentence, const QString& speed, const QString& course)
    {
        PseudoTerminal pty;
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller goes
        // on after the failure is recorded.
        ASSERT_TRUE(pty.IsOpen());
        // Name and speed are set before the port is activated, and the sentence is written only
        // after that, when there is an open port to receive it.
        f.Ports().Port().SetDeviceName(pty.SlavePath());
        f.Ports().Port().SetBaudRate(4800);
        f.Ports().Port().SetActive(true);
        ASSERT_TRUE(pty.Write(sentence));
        // Events are processed until the speed label has text or ten seconds have passed; on a
        // timeout the comparisons below report the failure. The label must be empty on entry: text
        // left from an earlier fix would end the wait at once and be compared instead.
        QElapsedTimer clock;
        clock.start();
        while (f.Controls().Label1->text().isEmpty() && clock.elapsed() < 10000) ProcessEvents(20);
        EXPECT_EQ(f.Controls().Label1->text(), speed);
        EXPECT_EQ(f.Controls().Label2->text(), course);
        f.Ports().Port().SetActive(false);
    }
};

QStringList Items(const TRadioGroup* g) { return g->Items(); }

// Red sits in the lowest byte, then green, then blue: Rgb(0, 40, 30) is 40 * 256 + 30 * 65536 =
// 1976320, or 0x1E2800. Nothing is masked, so a part above 255 would spill into the next colour;
// callers pass parts already within 0 to 255.
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }

// What a window shows after loading a file that sets nothing.
void ExpectDefaults(const TForm1& f)
{
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), QStringLiteral("Select COM port"));
    EXPECT_FALSE(f.Ports().Port().Active());
    EXPECT_EQ(f.Bell().SingleStroke().FileName(), QStringLiteral("bell.wav"));
    EXPECT_EQ(f.Bell().DoubleStroke().FileName(), QStringLiteral("bell-bell.wav"));
    EXPECT_FALSE(f.Controls().CBSkibsUrAktivt->isChecked());
    EXPECT_FALSE(f.Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(f.Bell().LastBell(), 0);
    // "#" stands for every case but a BELLICON value of BELL, which gives "$" in
    // ValuesOfEveryForm.
    EXPECT_EQ(f.Chooser().Choices().BellIcon, QStringLiteral("#"));
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 0);
    EXPECT_EQ(f.Controls().RGNorthIndicator->ItemIndex(), 0);
    EXPECT_EQ(f.Controls().RGCompassUp->ItemIndex(), 0);
    EXPECT_EQ(f.Controls().RGDirections->ItemIndex(), 0);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 0);
    // The spelling matters: an unknown unit in the file also gives factor 1.0 and item 0, but
    // names the unit "KNOTS" in capitals. This check therefore tells a missing unit from a
    // rejected one.
    EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Knots"));
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.0);
    EXPECT_EQ(f.Chooser().Choices().TopSpeeds, (std::array<int, 3>{8, 16, 32}));
    // The labels are put together from the limits and the unit name, so they also show that the
    // items were rebuilt after both were known.
    EXPECT_EQ(Items(f.Controls().RGTopSpeedLimit), (QStringList{"8 Knots", "16 Knots", "32 Knots"}));
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 0);
    EXPECT_EQ(f.Chooser().Choices().TopSpeed, 8);
    // These colours hold when the [CUSTOMCOLORS] keys are absent. The shipped settings file is
    // checked against them too, so a changed default has to be changed in that file as well.
    EXPECT_EQ(f.Chooser().Choices().CustomColours.BG, Rgb(0, 40, 30));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.SOG, Rgb(255, 200, 0));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.COG, Rgb(0, 200, 255));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.NORTH, Rgb(255, 0, 40));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.ROSE, Rgb(120, 80, 0));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.POS, Rgb(180, 120, 60));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.TOP, Rgb(0, 80, 60));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.TIME, Rgb(200, 140, 80));
    EXPECT_EQ(f.Chooser().Choices().CustomColours.BELL, Rgb(160, 0, 40));
}

TEST_F(SettingsTest, EmptyFileGivesEveryDefaultAndWritesNothing)
{
    TForm1& f = Start(QByteArray());
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ExpectDefaults(f);
    // Applying defaults must not run the handlers that store a choice, or an untouched file would
    // gain keys merely by being loaded.
    EXPECT_EQ(Ini(), QByteArray());
    EXPECT_EQ(f.Controls().MemoINI->LineCount(), 0);
    // An empty file counts as present: the status bar speaks of the port, not of a missing
    // settings file as in MissingFileRunsOnTheDefaultsAndSaysSo.
    EXPECT_EQ(StatusBarOf(f)->currentMessage(), QStringLiteral("No COM-port selected!"));
}

TEST_F(SettingsTest, FilesWithoutUsableSectionsGiveTheDefaults)
{
    // The entry with NUL bytes needs its length given, because a plain literal would end at its
    // first NUL. The 32 bytes are 3 NULs, 11 for "[INSTRUMENT", 3 for NUL, bracket and newline, 9
    // for the key, 1 NUL, 4 for "=KMH" and the last newline.
    const QByteArray files[] = {
        "SPEEDUNIT=KMH\nCOLORINDEX=4\nSHIPBELL=ENABLED\n",                    // keys outside any section
        "[INSTRUMENTS]\nSPEEDUNIT=KMH\n[BELL]\nSHIPBELL=ENABLED\n",          // sections of other names
        "\n\n   \n[\n]\n[]\n=\n==\n=KMH\n",                                    // bare punctuation
        QByteArray("\0\0\0[INSTRUMENT\0]\nSPEEDUNIT\0=KMH\n", 32),             // NUL bytes
        "[INSTRUMENT]\nSPEEDUNIT KMH\nCOLORINDEX:4\n",                         // no "="
    };
    for (const QByteArray& ini : files) {
        SCOPED_TRACE(ini.toStdString());
        TForm1& f = Start(ini);
        EXPECT_TRUE(Errors.Messages.isEmpty());
        ExpectDefaults(f);
        EXPECT_EQ(Ini(), ini) << "loading wrote into the file";
        // The window goes before the next round replaces the file, so no window is left open on a
        // file that changes under it. The reference f is invalid from here on.
        Form.reset();
    }
}

// The blanks at both ends belong to the message; the status bar text is compared whole, so they
// have to stay.
const QString NoFileMessage = QStringLiteral(" No settings file (Kurslyn.ini): using the default settings ");
const QString UnreadableMessage = QStringLiteral(" The settings file (Kurslyn.ini) cannot be read: using the default settings ");

TEST_F(SettingsTest, MissingFileRunsOnTheDefaultsAndSaysSo)
{
    // MakeForm is called directly, since Start would create the file whose absence is tested.
    TForm1& f = MakeForm();
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ExpectDefaults(f);
    EXPECT_EQ(StatusBarOf(f)->currentMessage(), NoFileMessage);
    EXPECT_EQ(f.Controls().MemoINI->Text(), QString()) << "the view shows no design text";
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "loading creates no file";
    // With no settings the factor is 1.0, so the 022.4 knots of the sentence are shown as they
    // are, without the leading zero. The course 084.4 is shown in whole degrees, as 84.
    ExpectFixShown(f, "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n",
                   QStringLiteral("22.4 Knots"), QStringLiteral("84\u00B0"));

    // The first choice creates the file, holding that choice alone.
    f.Controls().RGSpeedUnit->SetItemIndex(1);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    // A new file gets CR LF line ends and its section header along with the key. The view below
    // holds the same two lines without the line ends.
    EXPECT_EQ(Ini(), QByteArray("[INSTRUMENT]\r\nSPEEDUNIT=KMH\r\n"));
    EXPECT_EQ(f.Controls().MemoINI->Lines(), (QStringList{"[INSTRUMENT]", "SPEEDUNIT=KMH"}));
}

TEST_F(SettingsTest, UnreadableFileRunsOnTheDefaultsAndIsNotReplaced)
{
    // MPH is not the default, so the defaults checked below prove that nothing of the file was
    // used; with a default unit here the test would pass even if the file had been read.
    const QByteArray ini = "[INSTRUMENT]\nSPEEDUNIT=MPH\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
    // Mode bits alone do not stop a process that may override them, such as root. That is why the
    // rights object below must be active before the window is built.
    SetMode(SettingsFile(), 0000);
    {
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        TForm1& f = MakeForm();
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        ExpectDefaults(f);
        EXPECT_EQ(StatusBarOf(f)->currentMessage(), UnreadableMessage);
        EXPECT_EQ(f.Controls().MemoINI->Text(), QString());
        // A choice cannot be stored: said as for any failing write.
        f.Controls().RGSpeedUnit->SetItemIndex(2);
        EXPECT_EQ(Errors.Messages, QStringList{QStringLiteral("Unable to write to %1").arg(SettingsFile())});
        // The failed write does not undo the choice: the window works with miles per hour until it
        // is closed.
        EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.151);
        // The window is closed while the file is still unreadable, so the byte comparison at the
        // end also covers what the close does to the file.
        f.close();
    }
    // Reading rights have to come back first, or Ini() could not fetch the bytes to compare.
    SetMode(SettingsFile(), 0600);
    EXPECT_EQ(Ini(), ini);
}

// One stored value, what loading makes of it, and what the file holds afterwards.
struct ValueCase {
    // A plain C string, so a case here cannot contain a NUL byte; those are tried in
    // FilesWithoutUsableSectionsGiveTheDefaults.
    const char* ini;
    std::function<void(const TForm1&)> check;
    const char* section; // the key the handler rewrites, or nullptr when the file must stay as written
    const char* key;
    // The value in the handler's own spelling, such as KMH for a stored "km/h". Section, key and
    // this field are set together or are all nullptr.
    const char* rewritten;
};

TEST_F(SettingsTest, ValuesOfEveryForm)
{
    // The file is rewritten where loading moves a radio group or the bell's check box away from
    // its default, because that runs the handler which stores the choice. "km/h" selects item 1
    // and is stored as KMH, while KTS means item 0, which is selected already, so the file stays
    // as written. Speed limits, the bell icon and the sound files have no such rewrite.
    const ValueCase cases[] = {
        // Speed unit.
        {"[INSTRUMENT]\nSPEEDUNIT=km/h\n",
         [](const TForm1& f) {
             EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
             // One knot is 1.852 km/h; the factor turns the knots of a fix into the chosen unit.
             EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.852);
             EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Kmh"));
             // Only the unit name changes in the labels. The limits keep their numbers, so 8 knots
             // becomes 8 Kmh and not 15.
             EXPECT_EQ(Items(f.Controls().RGTopSpeedLimit), (QStringList{"8 Kmh", "16 Kmh", "32 Kmh"}));
         },
         "INSTRUMENT", "SPEEDUNIT", "KMH"},
        {"[INSTRUMENT]\nSPEEDUNIT=KTS\n",
         [](const TForm1& f) {
             // KTS is taken as a known name for knots, which shows in the unit name "Knots"; an
             // unknown word would give "KNOTS".
             EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 0);
             EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Knots"));
             EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.0);
         },
         nullptr, nullptr, nullptr},
        {"[instrument]\nspeedunit=  mph  \n",
         [](const TForm1& f) {
             // Section and key are found whatever their letter case, and blanks around the value
             // are dropped. Blanks inside a value count: "K M H" further down is an unknown unit.
             EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 2);
             EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.151);
             EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Mph"));
         },
         "INSTRUMENT", "SPEEDUNIT", "MPH"},
        {"[INSTRUMENT]\nSPEEDUNIT=furlongs\n",
         [](const TForm1& f) {
             EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 0);
             EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.0);
             // An unknown unit falls back to knots, but under the name in capitals, and the top
             // speed labels carry that name too.
             EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("KNOTS"));
             EXPECT_EQ(Items(f.Controls().RGTopSpeedLimit), (QStringList{"8 KNOTS", "16 KNOTS", "32 KNOTS"}));
         },
         nullptr, nullptr, nullptr},
        {"[INSTRUMENT]\nSPEEDUNIT=K M H\n",
         [](const TForm1& f) { EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("KNOTS")); }, nullptr, nullptr, nullptr},
        // Speed limits and the top of the scale.
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=3\nSPEEDLIMIT2=201\nSPEEDLIMIT3=-40\n",
         [](const TForm1& f) { EXPECT_EQ(f.Chooser().Choices().TopSpeeds, (std::array<int, 3>{8, 16, 32})); }, nullptr, nullptr, nullptr},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=4\nSPEEDLIMIT2=200\nSPEEDLIMIT3=fast\n",
         [](const TForm1& f) {
             // The accepted limits run from 4 to 200, both included; the case before shows 3 and
             // 201 refused. A refused limit takes the default of its own place, so "fast" in the
             // third gives 32, and the good limits beside it are kept.
             EXPECT_EQ(f.Chooser().Choices().TopSpeeds, (std::array<int, 3>{4, 200, 32}));
             EXPECT_EQ(Items(f.Controls().RGTopSpeedLimit), (QStringList{"4 Knots", "200 Knots", "32 Knots"}));
         },
         nullptr, nullptr, nullptr},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1= 10 \n",
         [](const TForm1& f) { EXPECT_EQ(Items(f.Controls().RGTopSpeedLimit)[0], QStringLiteral("10 Knots")); }, nullptr, nullptr, nullptr},
        {"[SPEEDLIMITS]\nSPEEDLIMIT2=10\n[INSTRUMENT]\nTOPSPEEDLIMIT=10\n",
         [](const TForm1& f) {
             // The stored top speed is a speed, not a position: 10 is looked up among the limits
             // 8, 10 and 32 and selects the second item.
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 1);
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 10);
         },
         "INSTRUMENT", "TOPSPEEDLIMIT", "10"},
        {"[INSTRUMENT]\nTOPSPEEDLIMIT=12\n",
         [](const TForm1& f) {
             // 12 equals none of 8, 16 and 32, so the first item stays selected, and the unmatched
             // 12 is left in the file.
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 0);
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 8);
         },
         nullptr, nullptr, nullptr},
        {"[INSTRUMENT]\nTOPSPEEDLIMIT= 32 \n",
         [](const TForm1& f) {
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 2);
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 32);
         },
         "INSTRUMENT", "TOPSPEEDLIMIT", "32"},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=16\nSPEEDLIMIT2=16\n[INSTRUMENT]\nTOPSPEEDLIMIT=16\n",
         [](const TForm1& f) {
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 1); // the last equal limit stays selected
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 16);
         },
         "INSTRUMENT", "TOPSPEEDLIMIT", "16"},
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=20\nSPEEDLIMIT2=20\nSPEEDLIMIT3=20\n[INSTRUMENT]\nTOPSPEEDLIMIT=20\n",
         [](const TForm1& f) {
             // All three limits match and the third is kept, by the same rule as above. Since the
             // file holds the speed and not the position, loading it again leads to the same item.
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 2);
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 20);
         },
         "INSTRUMENT", "TOPSPEEDLIMIT", "20"},
        // A first limit other than 8 and a top that matches none: the scale is the first item's.
        {"[SPEEDLIMITS]\nSPEEDLIMIT1=10\n[INSTRUMENT]\nTOPSPEEDLIMIT=99\n",
         [](const TForm1& f) {
             EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 0);
             // The scale has to follow the first limit as loaded, 10, even though the selection
             // did not move and nothing was rewritten. A check of the item alone would miss a
             // scale left at 8.
             EXPECT_EQ(f.Chooser().Choices().TopSpeed, 10);
         },
         nullptr, nullptr, nullptr},
        // Colour scheme.
        {"[INSTRUMENT]\nCOLORINDEX=15\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 10); },
         "INSTRUMENT", "COLORINDEX", "10"},
        {"[INSTRUMENT]\nCOLORINDEX= 7 \n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 7); },
         "INSTRUMENT", "COLORINDEX", "7"},
        {"[INSTRUMENT]\nCOLORINDEX=-3\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGColors->ItemIndex(), -1); },
         "INSTRUMENT", "COLORINDEX", "-1"},
        {"[INSTRUMENT]\nCOLORINDEX=night\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 0); },
         nullptr, nullptr, nullptr},
        // North indicator and compass.
        {"[INSTRUMENT]\nNORTHINDICATOR=  needle \n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGNorthIndicator->ItemIndex(), 1); },
         "INSTRUMENT", "NORTHINDICATOR", "NEEDLE"},
        {"[INSTRUMENT]\nNORTHINDICATOR=NEEDLES\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGNorthIndicator->ItemIndex(), 0); },
         nullptr, nullptr, nullptr},
        {"[INSTRUMENT]\nCOMPASSUP=ShipCourseUp\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGCompassUp->ItemIndex(), 1); },
         "INSTRUMENT", "COMPASSUP", "SHIPCOURSEUP"},
        {"[INSTRUMENT]\nCOMPASSUP=SHIP COURSE UP\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGCompassUp->ItemIndex(), 0); },
         nullptr, nullptr, nullptr},
        {"[INSTRUMENT]\nDIRECTIONS=english\n", [](const TForm1& f) { EXPECT_EQ(f.Controls().RGDirections->ItemIndex(), 0); },
         nullptr, nullptr, nullptr},
        // Bell.
        {"[BELLS]\nSHIPBELL= enabled \n",
         [](const TForm1& f) {
             EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
             EXPECT_TRUE(f.Controls().BtnSoundTest->isEnabled());
             EXPECT_EQ(f.Bell().LastBell(), 0);
         },
         "BELLS", "SHIPBELL", "ENABLED"},
        {"[BELLS]\nSHIPBELL=yes\n",
         [](const TForm1& f) {
             // "yes" does not switch the bell on; the word has to be ENABLED, in any letter case
             // and with blanks around it allowed. The sound test button follows the check box.
             EXPECT_FALSE(f.Controls().CBSkibsUrAktivt->isChecked());
             EXPECT_FALSE(f.Controls().BtnSoundTest->isEnabled());
         },
         nullptr, nullptr, nullptr},
        {"[BELLS]\nBELLICON= bell\n", [](const TForm1& f) { EXPECT_EQ(f.Chooser().Choices().BellIcon, QStringLiteral("$")); }, nullptr, nullptr, nullptr},
        {"[BELLS]\nBELLICON=BELLS\n", [](const TForm1& f) { EXPECT_EQ(f.Chooser().Choices().BellIcon, QStringLiteral("#")); }, nullptr, nullptr, nullptr},
        // Sound files are used as stored.
        {"[BELLS]\n1BELLSOUNDFILE= /opt/sounds/one stroke.wav \n2BELLSOUNDFILE=BELL2.WAV\n",
         [](const TForm1& f) {
             // Blanks at the ends are dropped, but the one inside the file name is kept.
             EXPECT_EQ(f.Bell().SingleStroke().FileName(), QStringLiteral("/opt/sounds/one stroke.wav"));
             // Letter case is kept, as file names may depend on it. In the next case a key with
             // nothing after the "=" gives an empty name; bell.wav is used only when the key is
             // absent.
             EXPECT_EQ(f.Bell().DoubleStroke().FileName(), QStringLiteral("BELL2.WAV"));
         },
         nullptr, nullptr, nullptr},
        {"[BELLS]\n1BELLSOUNDFILE=\n",
         [](const TForm1& f) { EXPECT_EQ(f.Bell().SingleStroke().FileName(), QString()); }, nullptr, nullptr, nullptr},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.ini);
        const QByteArray ini(c.ini);
        TForm1& f = Start(ini);
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        c.check(f);
        if (c.section) {
            // What is stored is the item selected, not the text found. COLORINDEX=15 is brought
            // down to the last item and stored as 10, and COLORINDEX=-3 becomes -1, no selection,
            // and is stored as -1.
            EXPECT_EQ(Stored(c.section, c.key), QLatin1String(c.rewritten));
            // The view shows the file as the handlers left it.
            EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
        } else {
            EXPECT_EQ(Ini(), ini) << "loading wrote into the file";
        }
        Form.reset();
        // Messages gather in the fixture, not in the window, so without this one failing case
        // would make the later ones fail too.
        Errors.Messages.clear();
    }
}

TEST_F(SettingsTest, CustomColours)
{
    // Each part is cut to its lowest byte: 300 gives 300 - 256 = 44, 512 gives 0, 257 gives 1 and
    // -1 gives 255. Parts that are missing or are not numbers count as 0, and parts after the
    // third are ignored. "$", "x" and "0x" mark hexadecimal, so "$10,x20,0x30" is 16, 32 and 48. A
    // fraction is dropped: 12.7 gives 12.
    const struct {
        // An absent key and an empty value differ: the first takes the default colour, the second
        // is read as three zeros, which is black.
        const char* value; // nullptr: the key is absent
        TColor expected;
    } cases[] = {
        {nullptr, Rgb(0, 40, 30)},
        {" 0 , 40 , 30 ", Rgb(0, 40, 30)},
        {"300,0,0", Rgb(44, 0, 0)},
        {"256,512,257", Rgb(0, 0, 1)},
        {"255", Rgb(255, 0, 0)},
        {"1,2", Rgb(1, 2, 0)},
        {"", 0},
        {"1,2,3,4,5", Rgb(1, 2, 3)},
        {"red,green,blue", 0},
        {"-1,0,0", Rgb(255, 0, 0)},
        {",,9", Rgb(0, 0, 9)},
        {"1 2 8", Rgb(128, 0, 0)}, // blanks go first: the text 128
        {"$10,x20,0x30", Rgb(16, 32, 48)},
        {"12.7,3,4", Rgb(12, 3, 4)},
    };
    // One window is enough for all cases, as ReadCustomColour below reads the file anew on each
    // call and the window itself is not reloaded.
    Start("[CUSTOMCOLORS]\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        Folder.Write(QStringLiteral("Kurslyn.ini"),
                     c.value ? QByteArray("[CUSTOMCOLORS]\nBG=") + c.value + "\n" : QByteArray("[CUSTOMCOLORS]\n"));
        // The default is passed as text in the same form as a stored value, here "0,40,30", the
        // background colour that ExpectDefaults expects.
        EXPECT_EQ(ReadCustomColour(SettingsFile(), QStringLiteral("BG"), QStringLiteral("0,40,30")), c.expected);
    }
}

TEST_F(SettingsTest, AllNineCustomColoursComeFromTheirKeys)
{
    // The first section and key are in small letters on purpose: they must be found like the
    // others.
    TForm1& f = Start("[customcolors]\nbg=1,2,3\nSOG=4,5,6\nCOG=7,8,9\nNORTH=10,11,12\nROSE=13,14,15\n"
                      "POS=16,17,18\nTOP=19,20,21\nTIME=22,23,24\nBELL=25,26,27\n");
    // The order here has to follow the order of the keys in the text above, since the loop derives
    // the expected colour from the position: ROSE is number 4 and must hold 13, 14 and 15. Two
    // mixed-up keys show as two wrong numbers.
    const TColor got[] = {f.Chooser().Choices().CustomColours.BG, f.Chooser().Choices().CustomColours.SOG, f.Chooser().Choices().CustomColours.COG, f.Chooser().Choices().CustomColours.NORTH, f.Chooser().Choices().CustomColours.ROSE,
                          f.Chooser().Choices().CustomColours.POS, f.Chooser().Choices().CustomColours.TOP, f.Chooser().Choices().CustomColours.TIME, f.Chooser().Choices().CustomColours.BELL};
    for (unsigned i = 0; i < 9; ++i) EXPECT_EQ(got[i], Rgb(3 * i + 1, 3 * i + 2, 3 * i + 3)) << i;
}

TEST_F(SettingsTest, FindPortIndexIgnoresCaseOfAToZAndTakesTheLastMatch)
{
    TForm1& f = Start(QByteArray());
    f.Controls().ComboBoxPorts->clear();
    // The entries at positions 1 and 2 differ only in letter case, so both "ttyusb0" and the exact
    // "ttyUSB0" must give 2. "ttyUSB01" is there to show that the whole name is compared and not
    // just its start.
    f.Controls().ComboBoxPorts->addItems({"ttyS0", "ttyUSB0", "TTYusb0", "ttyACM1", "ttyÅ1", "ttyUSB01"});
    const struct {
        const char* name;
        int position;
    } cases[] = {
        {"ttyS0", 0}, {"TTYS0", 0}, {"ttyusb0", 2}, {"ttyUSB0", 2}, {"ttyAcm1", 3},
        {"ttyUSB1", -1}, {"ttyUSB", -1}, {"", -1}, {" ttyS0", -1}, {"ttyUSB01", 5},
        {"ttyÅ1", 4}, {"ttyå1", -1}, // only a to z are compared without regard to case
    };
    for (const auto& c : cases) {
        // 99 is no possible answer, so a result of -1 proves that the call set it, rather than
        // leaving the variable alone.
        int position = 99;
        f.Panel().FindPortIndex(QString::fromUtf8(c.name), position);
        EXPECT_EQ(position, c.position) << c.name;
    }
    // With an empty list there is nothing to compare, and the answer still has to be written as
    // -1.
    f.Controls().ComboBoxPorts->clear();
    int position = 99;
    f.Panel().FindPortIndex(QStringLiteral("ttyS0"), position);
    EXPECT_EQ(position, -1);
}

TEST_F(SettingsTest, StoredPortNotInTheListLeavesThePortClosedWithThePrompt)
{
    TForm1& f = Start("[COMPORT]\nNUMBER=NoSuchPort9\n[INSTRUMENT]\nSPEEDUNIT=MPH\n");
    // A stored port that is not in the list is no error, as an adapter may simply be unplugged.
    // Only a listed port that fails to open is reported, as the next test shows.
    EXPECT_TRUE(Errors.Messages.isEmpty());
    EXPECT_FALSE(f.Ports().Port().Active());
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), QStringLiteral("Select COM port"));
    EXPECT_EQ(StatusBarOf(f)->currentMessage(), QStringLiteral("No COM-port selected!"));
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 2); // loading went on
}

TEST_F(SettingsTest, ListedPortThatCannotBeOpenedIsToldAndTheRestLoads)
{
    // The stored number names a listed port, in another case, whose device does not exist.
    TForm1& f = Start("[COMPORT]\nNUMBER=kurslynnosuch7\n");
    // The entries are added after the window is built and the file is then loaded a second time,
    // because the stored port is looked up in this list. The name is the prefix plus the stored
    // text, "ttykurslynnosuch7", which matches the second entry when case is ignored.
    f.Controls().ComboBoxPorts->addItems({"ttyS0", "ttyKURSLYNNOSUCH7"});
    f.Controls().ComboBoxPorts->setCurrentIndex(-1);
    // The unit was not in the file at the first load, so item 2 below can only come from the
    // second one.
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[COMPORT]\nNUMBER=kurslynnosuch7\n[INSTRUMENT]\nSPEEDUNIT=MPH\n");
    Errors.Messages.clear();
    Errors.Report.RunGuarded([&f] { f.ReadFiles(); });
    // ASSERT and not EXPECT, because the next line reads the first message and needs it to exist.
    ASSERT_EQ(Errors.Messages.size(), 1);
    // The message holds the name built from the stored text, in small letters, and not the
    // spelling of the list entry.
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("ttykurslynnosuch7"))) << Errors.Messages[0].toStdString();
    EXPECT_FALSE(f.Ports().Port().Active());
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentIndex(), -1) << "the entry is selected only after a successful open";
    // Without the later steps every fix would read 0.0 in an unset unit.
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 2);
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.151);
    EXPECT_EQ(f.Chooser().Choices().TopSpeed, 8);
}

// Shows a device under a name in /dev for this test process only: the process gets
// a mount namespace of its own with no propagation back to the system, in which the
// device is bound over the name. Needs the right to mount (root in CI).
class DeviceAlias {
public:
    // A failure throws nothing: it leaves Bound false and the reason in Why, so the caller has to
    // ask Active() before it relies on the name.
    DeviceAlias(const QString& device, const QString& name) : Target(name)
    {
        // The new namespace is a copy that keeps the sharing of the old mounts, so the second
        // step, which makes the whole tree private, is needed before anything is bound. The
        // destructor removes only the bind; the calling thread stays in its new namespace.
        if (::unshare(CLONE_NEWNS) != 0) {
            Why = QStringLiteral("no mount namespace of its own: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        // Nothing mounted from here on may reach the system's namespace.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            Why = QStringLiteral("cannot make the mounts private");
            return;
        }
        // A bind mount needs an existing target, so the name must already be in /dev. It takes no
        // file system type, hence the nullptr.
        Bound = ::mount(QFile::encodeName(device).constData(), QFile::encodeName(name).constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!Bound) Why = QStringLiteral("cannot bind the device: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    ~DeviceAlias()
    {
        // MNT_DETACH takes the name away even while the device is still open through it; a plain
        // unmount would fail as busy. If the bind failed there is nothing to remove.
        if (Bound) ::umount2(QFile::encodeName(Target).constData(), MNT_DETACH);
    }
    bool Active() const { return Bound; }
    QString Why;

private:
    QString Target;
    bool Bound = false;
};

TEST_F(SettingsTest, StoredPortIsOpenedAndReceives)
{
    PseudoTerminal pty;
    ASSERT_TRUE(pty.IsOpen());
    // The port named by the prefix alone ("NUMBER=" stores nothing after it) is /dev/tty,
    // which every system has; here it is the pseudo-terminal.
    DeviceAlias alias(pty.SlavePath(), QStringLiteral("/dev/") + SerialPortPrefix());
    // Without the right to mount the test is skipped and says why, because the lack lies in the
    // surroundings and not in the program.
    if (!alias.Active()) GTEST_SKIP() << alias.Why.toStdString();

    const QByteArray ini = "[COMPORT]\nNUMBER=\n[INSTRUMENT]\nSPEEDUNIT=KMH\n";
    TForm1& f = Start(ini);
    // The wanted entry is put in the middle and in capitals, so neither a default to the first or
    // last entry nor an exact comparison could give position 1.
    f.Controls().ComboBoxPorts->clear();
    f.Controls().ComboBoxPorts->addItems({"ttyS7", SerialPortPrefix().toUpper(), "ttyUSB3"});
    f.Controls().ComboBoxPorts->setCurrentIndex(-1);
    // The first load has already chosen KMH, so the unit is set back to make the second load
    // visible. This runs the handler, which stores the unit, and so the file is written afresh on
    // the next line.
    f.Controls().RGSpeedUnit->SetItemIndex(0);
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
    Errors.Messages.clear();
    Errors.Report.RunGuarded([&f] { f.ReadFiles(); });
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(f.Ports().Port().Active());
    EXPECT_EQ(f.Ports().Port().DeviceName(), SerialPortPrefix());
    // The file has no BAUD key, so this is the default speed.
    EXPECT_EQ(f.Ports().Port().BaudRate(), 4800);
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentIndex(), 1);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1) << "loading goes on after the port";
    // An empty string here means the key is still there with nothing after the "="; a removed key
    // would read "<absent>".
    EXPECT_EQ(Stored("COMPORT", "NUMBER"), QString()) << "restoring the port writes nothing";

    // What the receiver sends arrives through the restored port.
    const QByteArray sentence = "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";
    ASSERT_TRUE(pty.Write(sentence));
    // The text arrives through the event loop, so events are processed until it shows in Memo1 or
    // ten seconds have passed.
    QElapsedTimer clock;
    clock.start();
    while (!f.Controls().Memo1->Text().contains(QStringLiteral("$GPRMC,123519")) && clock.elapsed() < 10000) ProcessEvents(20);
    EXPECT_TRUE(f.Controls().Memo1->Text().contains(QStringLiteral("$GPRMC,123519"))) << f.Controls().Memo1->Text().toStdString();
    // The window belongs to the fixture and outlives the alias and the pseudo-terminal, which go
    // at the end of this function, so the port is closed while its device still exists.
    f.Ports().Port().SetActive(false);
}

TEST_F(SettingsTest, ReadOnlyFolderShowsEachFailingRewriteAndLoadsTheRest)
{
    // Each of the three values moves a control from its default, so loading makes three attempts
    // to write.
    const QByteArray ini = "[BELLS]\nSHIPBELL=enabled\n[INSTRUMENT]\nCOLORINDEX=3\nSPEEDUNIT=kmh\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
    // Only the folder is protected, not the file. That is enough to stop a save, which needs to
    // create a temporary file beside the settings.
    SetMode(Folder.Dir.path(), 0555);
    {
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        MakeForm();
    }
    // The folder has to be writable again before the fixture can clear it away.
    SetMode(Folder.Dir.path(), 0700);
    TForm1& f = *Form;
    // The handlers' rewrites fail; the first failure is shown, once; the choices are in force.
    EXPECT_EQ(Errors.Messages, QStringList{QStringLiteral("Unable to write to %1").arg(SettingsFile())});
    EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
    EXPECT_TRUE(f.Controls().BtnSoundTest->isEnabled());
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 3);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.852);
    EXPECT_EQ(f.Chooser().Choices().TopSpeeds, (std::array<int, 3>{8, 16, 32}));
    // The choices above took effect although nothing was stored; the file still has "enabled" and
    // "kmh" in small letters, not the handlers' spelling.
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
}

TEST_F(SettingsTest, LoadingTwiceKeepsEveryStoredChoice)
{
    const QByteArray ini = "[BELLS]\nSHIPBELL=ENABLED\n[INSTRUMENT]\nCOLORINDEX=4\nNORTHINDICATOR=NEEDLE\n"
                           "COMPASSUP=SHIPCOURSEUP\nSPEEDUNIT=KMH\nTOPSPEEDLIMIT=32\n";
    TForm1& f = Start(ini);
    // The handlers write into the same file that is being loaded, so a choice applied early could
    // overwrite one that is read later. Every value here differs from its default, so any such
    // loss shows as a default after the second load.
    f.ReadFiles();
    EXPECT_TRUE(Errors.Messages.isEmpty());
    EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 4);
    EXPECT_EQ(f.Controls().RGNorthIndicator->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGCompassUp->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->ItemIndex(), 2);
    EXPECT_EQ(Stored("BELLS", "SHIPBELL"), QStringLiteral("ENABLED"));
    EXPECT_EQ(Stored("INSTRUMENT", "COLORINDEX"), QStringLiteral("4"));
    EXPECT_EQ(Stored("INSTRUMENT", "TOPSPEEDLIMIT"), QStringLiteral("32"));
}

// The user edits the file while the program runs; the close keeps every byte of it,
// with only the key the program changed meanwhile written in place.
TEST_F(SettingsTest, HandEditsSurviveTheClose)
{
    const QByteArray started = "[INSTRUMENT]\r\nCOLORINDEX=3\r\nSPEEDUNIT=KNOTS\r\n\r\n[SPEEDLIMITS]\r\nSPEEDLIMIT1=8\r\n";
    // The edit adds a comment and changes limits the running window has already loaded: it still
    // works with 8 while the file now says 12. Writing back the loaded state would lose both.
    const QByteArray edited = "; my own limits\r\n[INSTRUMENT]\r\nCOLORINDEX=3\r\nSPEEDUNIT=KNOTS\r\n\r\n"
                              "[SPEEDLIMITS]\r\nSPEEDLIMIT1=12\r\nSPEEDLIMIT2=24\r\n";
    const struct {
        const char* legend;
        std::function<void(TForm1&)> meanwhile;
        // In the second case only KNOTS turns into MPH; the comment, the new limits, the empty
        // line and the line ends must match byte for byte.
        QByteArray expected;
    } cases[] = {
        {"no choice made", [](TForm1&) {}, edited},
        {"a unit chosen after the edit", [](TForm1& f) { f.Controls().RGSpeedUnit->SetItemIndex(2); },
         QByteArray(edited).replace("SPEEDUNIT=KNOTS", "SPEEDUNIT=MPH")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        TForm1& f = Start(started);
        // The file changes behind the window's back, after loading and before the choice, so the
        // handler has to write into the file as it is now.
        Folder.Write(QStringLiteral("Kurslyn.ini"), edited);
        c.meanwhile(f);
        f.close();
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
        EXPECT_EQ(Ini(), c.expected);
        Form.reset();
    }
}

// What a write killed mid-way leaves beside the file goes at start; the user's own files stay.
TEST_F(SettingsTest, StaleSaveTemporariesGoAtStart)
{
    // Both neighbours begin with the full name of the settings file. A clean-up that took every
    // such name would delete the user's copy as well, so the two are tested together, and both
    // exist before the window is built.
    Folder.Write(QStringLiteral("Kurslyn.ini.QsMEXz"), "[INSTRUMENT]\r\nCOLORINDEX=");
    Folder.Write(QStringLiteral("Kurslyn.ini.bak"), "[INSTRUMENT]\r\nCOLORINDEX=2\r\n");
    Start("[INSTRUMENT]\r\nCOLORINDEX=0\r\n");
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("Kurslyn.ini.QsMEXz"))));
    // The contents are compared and not just the presence, so a copy emptied or overwritten would
    // be noticed too.
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini.bak")), QByteArray("[INSTRUMENT]\r\nCOLORINDEX=2\r\n"));
    EXPECT_EQ(Ini(), QByteArray("[INSTRUMENT]\r\nCOLORINDEX=0\r\n"));
}

TEST_F(SettingsTest, HandEditSurvivesWhenAHandlerReloadedTheView)
{
    TForm1& f = Start("[INSTRUMENT]\nCOLORINDEX=3\n");
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\nCOLORINDEX=3\n[BELLS]\nBELLICON=BELL\n");
    // The handler stores its key in the edited file and loads the view again from it. The close
    // that follows must keep both the key added by hand and the one just stored.
    f.Controls().RGCompassUp->SetItemIndex(1);
    f.close(); // runs FormClose
    EXPECT_EQ(Stored("BELLS", "BELLICON"), QStringLiteral("BELL"));
    EXPECT_EQ(Stored("INSTRUMENT", "COMPASSUP"), QStringLiteral("SHIPCOURSEUP"));
}

TEST_F(SettingsTest, LargeFileWithJunkAndNonAscii)
{
    // About 1 MB of junk lines (some non-ASCII, some very long) around real keys.
    QByteArray ini = "[BELLS]\n1BELLSOUNDFILE=skibsklokke-ø.wav\n";
    // The size ends the loop; the counter only numbers the lines and places the long ones.
    for (int i = 0; ini.size() < 1024 * 1024; ++i) {
        ini += "junk line " + QByteArray::number(i) + " æøå ÆØÅ =====\n";
        // Every 500 lines, starting with the first, a new section opens with a key and a value of
        // 5000 characters each, so the real sections at the end have to be found past many others.
        if (i % 500 == 0) ini += "[JUNK" + QByteArray::number(i) + "]\n" + QByteArray(5000, 'x') + "=" + QByteArray(5000, 'y') + "\n";
    }
    // The last real keys stand at the very end, so the whole file has to be read. The colour of
    // 3000 digits is far beyond any number type; it only has to load without an error.
    ini += "[INSTRUMENT]\nSPEEDUNIT=KMH\nCOLORINDEX=2\n[CUSTOMCOLORS]\nBG=" + QByteArray(3000, '9') + "\n";
    TForm1& f = Start(ini);
    EXPECT_TRUE(Errors.Messages.isEmpty());
    EXPECT_EQ(f.Bell().SingleStroke().FileName(), QStringLiteral("skibsklokke-ø.wav"));
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 2);
    EXPECT_EQ(Stored("INSTRUMENT", "SPEEDUNIT"), QStringLiteral("KMH"));
    // The unit and the colour scheme were both rewritten, so this also shows that the view was
    // loaded again with no line lost.
    EXPECT_EQ(f.Controls().MemoINI->LineCount(), ReadTextLines(SettingsFile()).size());
    // The non-ASCII junk is still there, unchanged.
    EXPECT_TRUE(Ini().contains("junk line 7 æøå ÆØÅ ====="));
}

TEST_F(SettingsTest, Latin1FileIsReadAsLatin1)
{
    // The byte F8 is "ø" in Latin-1 and cannot stand alone in UTF-8. The escape ends at the dot
    // because a dot is no hexadecimal digit; a letter from a to f there would be taken into it.
    // The unit is added only to make a handler rewrite the file.
    TForm1& f = Start("[BELLS]\n1BELLSOUNDFILE=klokke-\xf8.wav\n[INSTRUMENT]\nSPEEDUNIT=MPH\n");
    EXPECT_EQ(f.Bell().SingleStroke().FileName(), QStringLiteral("klokke-ø.wav"));
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 2);
    // After the handler's rewrite the hand-made value still reads the same.
    EXPECT_EQ(Stored("BELLS", "1BELLSOUNDFILE"), QStringLiteral("klokke-ø.wav"));
    // A second window reads the rewritten file from the start, to show that the name also survives
    // a save followed by a new run.
    Form.reset();
    TForm1& again = MakeForm();
    EXPECT_EQ(again.Bell().SingleStroke().FileName(), QStringLiteral("klokke-ø.wav"));
}

TEST_F(SettingsTest, ShippedDefaultFileLoadsWithoutErrorAndHoldsEveryKey)
{
    // The path is joined at compile time from the source folder, so the source tree has to be
    // present where the test runs.
    QFile shipped(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QByteArray ini = shipped.readAll();
    TForm1& f = Start(ini);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    // The shipped values have to equal the built-in defaults, so that a user with the file and one
    // without it start alike. The comparison of bytes below holds for the same reason: no control
    // moves, so nothing is stored.
    ExpectDefaults(f);
    EXPECT_EQ(Ini(), ini) << "the defaults run no handler";
    // The comparison with the defaults cannot notice a key that is missing, since its default
    // would step in. The keys are therefore looked up one by one.
    const struct {
        const char* section;
        const char* key;
    } keys[] = {
        {"COMPORT", "NUMBER"},          {"COMPORT", "BAUD"},              {"BELLS", "1BELLSOUNDFILE"},      {"BELLS", "2BELLSOUNDFILE"},
        {"BELLS", "SHIPBELL"},          {"BELLS", "BELLICON"},            {"INSTRUMENT", "COLORINDEX"},
        {"INSTRUMENT", "NORTHINDICATOR"}, {"INSTRUMENT", "COMPASSUP"},    {"INSTRUMENT", "DIRECTIONS"},
        {"INSTRUMENT", "DIRECTIONSLOCAL"}, {"INSTRUMENT", "TOPSPEEDLIMIT"}, {"INSTRUMENT", "SPEEDUNIT"},
        {"SPEEDLIMITS", "SPEEDLIMIT1"}, {"SPEEDLIMITS", "SPEEDLIMIT2"},   {"SPEEDLIMITS", "SPEEDLIMIT3"},
        {"CUSTOMCOLORS", "BG"},         {"CUSTOMCOLORS", "SOG"},          {"CUSTOMCOLORS", "COG"},
        {"CUSTOMCOLORS", "NORTH"},      {"CUSTOMCOLORS", "ROSE"},         {"CUSTOMCOLORS", "POS"},
        {"CUSTOMCOLORS", "TOP"},        {"CUSTOMCOLORS", "TIME"},         {"CUSTOMCOLORS", "BELL"},
    };
    for (const auto& k : keys) EXPECT_NE(Stored(k.section, k.key), QStringLiteral("<absent>")) << k.section << "/" << k.key;
    // The file stores the port without its prefix.
    EXPECT_EQ(Stored("COMPORT", "NUMBER"), QStringLiteral("USB0"));
    EXPECT_EQ(Stored("INSTRUMENT", "DIRECTIONSLOCAL"), QStringLiteral("N,N#216,#216,S#216,S,SV,V,NV"));
}

const QString NotSavedMessage = QStringLiteral(" The settings could not be saved: Kurslyn.ini keeps the settings saved before ");

// A full disk while a choice is stored: the file keeps every byte, the failure is told
// once (however many choices fail), and a later write that fits is stored again.
TEST_F(SettingsTest, AFullDiskKeepsTheFileAndIsToldOnce)
{
    // The padding brings the file to at least 500 bytes, well over the 255 allowed below, so
    // saving it whole has to fail whichever key is changed.
    QByteArray ini = "[INSTRUMENT]\r\nCOLORINDEX=2\r\nSPEEDUNIT=KNOTS\r\n";
    while (ini.size() < 500) ini += "; kept by hand\r\n";
    TForm1& f = Start(ini);
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    const QStringList shown = f.Controls().MemoINI->Lines();
    {
        FileSizeLimit full(255);
        ASSERT_TRUE(full.Active());
        f.Controls().RGColors->SetItemIndex(5);
        // The first failure is told twice over, here on the status bar and as one error message.
        // The second choice, made next, must add no further message.
        EXPECT_EQ(StatusBarOf(f)->currentMessage(), NotSavedMessage);
        f.Controls().RGSpeedUnit->SetItemIndex(2);
    }
    // Checked after the limit has ended: the failed saves left neither a shortened file nor a
    // changed one.
    EXPECT_EQ(Ini(), ini);
    EXPECT_EQ(Errors.Messages, QStringList{QStringLiteral("Unable to write to %1").arg(SettingsFile())});
    EXPECT_EQ(f.Controls().MemoINI->Lines(), shown) << "the view shows the file as it is";
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 5) << "the choice is in force for this run";
    EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.151);

    // Writing is possible again, and the earlier failures must not keep the window from trying.
    f.Controls().RGColors->SetItemIndex(6);
    EXPECT_EQ(Stored("INSTRUMENT", "COLORINDEX"), QStringLiteral("6"));
    EXPECT_EQ(Errors.Messages.size(), 1);
    EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
}

// Each window keeps to the places it was given: two windows of two program folders read
// and write their own settings files side by side.
TEST_F(SettingsTest, EachWindowKeepsToTheFilePlacesItWasGiven)
{
    TForm1& here = Start("[INSTRUMENT]\r\nCOLORINDEX=2\r\n");
    // Declared before the second window, so the folder is still there when that window is
    // destroyed.
    QTemporaryDir otherFolder;
    const FilePlaces otherPlaces = PortableFilePlaces(otherFolder.path());
    // The second folder needs its file before its window is built, with a colour scheme other than
    // the first window's, so that reading the wrong file would show.
    IniWriteString(otherPlaces.SettingsFile, QStringLiteral("INSTRUMENT"), QStringLiteral("COLORINDEX"), QStringLiteral("4"));
    TForm1 there(otherPlaces, Errors.Report);
    EXPECT_EQ(here.Places().SettingsFile, Folder.Path(QStringLiteral("Kurslyn.ini")));
    EXPECT_EQ(there.Places().SettingsFile, otherFolder.filePath(QStringLiteral("Kurslyn.ini")));
    EXPECT_EQ(here.Controls().RGColors->ItemIndex(), 2);
    EXPECT_EQ(there.Controls().RGColors->ItemIndex(), 4);
    // Both windows are open while each stores a different number, the second one first. A path
    // shared between them would leave the same value in both checks below.
    there.Controls().RGColors->SetItemIndex(5);
    here.Controls().RGColors->SetItemIndex(3);
    EXPECT_EQ(Stored("INSTRUMENT", "COLORINDEX"), QStringLiteral("3"));
    EXPECT_EQ(IniReadString(otherPlaces.SettingsFile, QStringLiteral("INSTRUMENT"), QStringLiteral("COLORINDEX"), QString()),
              QStringLiteral("5"));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

// A program on a write-protected stick: its settings and translation are read where they
// are, the user is told once that changes will not be kept, and nothing is written.
TEST_F(SettingsTest, AReadOnlyStickIsReadAndNeverWritten)
{
    const QByteArray ini = "[INSTRUMENT]\nSPEEDUNIT=KMH\nCOLORINDEX=3\n[BELLS]\nSHIPBELL=ENABLED\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
    // Text 38 replaces the built-in unit name "Kmh", so "Km/t" further down proves that the
    // translation was read from the protected folder as well.
    Folder.Write(QStringLiteral("Kurslyn-languages.txt"), "[LOCALIZATION]\nLANGUAGE=DANSK\n[DANSK]\n37=Knob\n38=Km/t\n");
    for (const char* name : {"Kurslyn.ini", "Kurslyn-languages.txt"}) SetMode(Folder.Path(QLatin1String(name)), 0444);
    SetMode(Folder.Dir.path(), 0555);
    {
        // The rights are given up before the places are decided, because a process that may
        // override the mode bits would find the folder writable and SettingsReadOnly would not be
        // set.
        WithoutFileOverride rights;
        ASSERT_TRUE(rights.Active());
        // The places decided for a program in the test's folder, as the program's start decides them.
        const FilePlaces places = DecideFilePlaces(GatherFilePlaceFacts(Folder.Dir.path()));
        ASSERT_TRUE(places.SettingsReadOnly);
        TForm1& f = MakeForm(places);
        EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
        EXPECT_EQ(f.Chooser().Choices().SpeedUnit, QStringLiteral("Km/t"));
        EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 3);
        EXPECT_TRUE(f.Controls().CBSkibsUrAktivt->isChecked());
        EXPECT_EQ(f.Controls().MemoINI->Lines(), ReadTextLines(SettingsFile()));
        EXPECT_EQ(StatusBarOf(f)->currentMessage(), QStringLiteral(" The settings file (Kurslyn.ini) is read-only: changes will not be kept "));
        // The choice works for this run only; no write is attempted that could fail and be
        // reported.
        f.Controls().RGSpeedUnit->SetItemIndex(2);
        EXPECT_EQ(f.Chooser().Choices().SpeedUnitFactor, 1.151);
        // Only messages naming the settings file are counted here.
        EXPECT_EQ(Errors.Messages.filter(QStringLiteral("Kurslyn.ini")), QStringList()) << "told once, on the status bar";
        // The window is destroyed while the folder is still protected, so the final comparison
        // also covers its end.
        Form.reset();
    }
    SetMode(Folder.Dir.path(), 0700);
    EXPECT_EQ(Ini(), ini);
}

// A settings file of many megabytes: the start reads a bounded part of it, once, shows
// that part, tells the user, and never rewrites or cuts the file.
TEST_F(SettingsTest, AnOversizedFileIsReadInPartAndKept)
{
    // The two real keys stand first, within the part that is read, so they must take effect; the
    // section added at the end must not.
    QByteArray ini = "[INSTRUMENT]\nSPEEDUNIT=KMH\nCOLORINDEX=3\n";
    const QByteArray junk = "; a line of junk that has no end of itself, as a runaway program writes it\n";
    while (ini.size() < 3 * TIniFile::MaxFileSize) ini += junk;
    ini += "[BELLS]\nSHIPBELL=ENABLED\n"; // beyond what is read
    TForm1& f = Start(ini);
    EXPECT_EQ(f.Controls().RGSpeedUnit->ItemIndex(), 1);
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 3);
    // The bell is enabled in the file, but far behind the limit, so an unchecked box shows that
    // reading stopped.
    EXPECT_FALSE(f.Controls().CBSkibsUrAktivt->isChecked());
    // Only lines that end within the limit are counted; a line cut off there has no newline in the
    // part taken.
    EXPECT_EQ(f.Controls().MemoINI->LineCount(), ini.left(TIniFile::MaxFileSize).count('\n')) << "the view holds the lines read";
    EXPECT_EQ(StatusBarOf(f)->currentMessage(),
              QStringLiteral(" The settings file (Kurslyn.ini) is larger than 4 MB: only its first 4 MB are read, "
                             "and changes will not be kept "));
    // Storing this would mean writing back a file of which only a part is known, and the rest
    // would be lost. The choice is therefore not stored, and no error is raised, as the status bar
    // has already told the user.
    f.Controls().RGSpeedUnit->SetItemIndex(2);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_EQ(Ini(), ini);
}

} // namespace
