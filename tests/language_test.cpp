// The language file: which translation is used and what each of its 40 texts sets.
#include "support/file_rights.h"
#include "support/test_support.h"

#include "platform/inifile.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <functional>
#include <optional>
#include <set>

namespace {

using Getter = std::function<QString(const TForm1&)>;

// Where each key of a translation shows, keys 01 to 40 in order.
const std::vector<Getter>& KeyTargets()
{
    static const std::vector<Getter> targets = {
        [](const TForm1& f) { return f.Controls().BtnFullScreen->text(); },           // 01
        [](const TForm1& f) { return f.Controls().CBRandom->text(); },                // 02
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::Max]; },                      // 03
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::Lines]; },                    // 04
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::FilteredLines]; },            // 05
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::ClosePort]; },                 // 06
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::OpenPort]; },                  // 07
        [](const TForm1& f) { return f.Controls().BtnResetMaxSpeed->text(); },        // 08
        [](const TForm1& f) { return f.Controls().BtnTest360->text(); },              // 09
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::SelectPort]; },            // 10
        [](const TForm1& f) { return f.Controls().BtnRefreshCOM->text(); },           // 11
        [](const TForm1& f) { return f.Controls().CBSkibsUrAktivt->text(); },         // 12
        [](const TForm1& f) { return f.Controls().BtnSoundTest->text(); },            // 13
        [](const TForm1& f) { return f.Controls().RGNorthIndicator->Caption(); },     // 14
        [](const TForm1& f) { return f.Controls().RGNorthIndicator->Items()[0]; },    // 15
        [](const TForm1& f) { return f.Controls().RGNorthIndicator->Items()[1]; },    // 16
        [](const TForm1& f) { return f.Controls().RGCompassUp->Caption(); },          // 17
        [](const TForm1& f) { return f.Controls().RGCompassUp->Items()[0]; },         // 18
        [](const TForm1& f) { return f.Controls().RGCompassUp->Items()[1]; },         // 19
        [](const TForm1& f) { return f.Controls().RGColors->Caption(); },             // 20
        [](const TForm1& f) { return f.Controls().RGColors->Items()[0]; },            // 21
        [](const TForm1& f) { return f.Controls().RGColors->Items()[1]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[2]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[3]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[4]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[5]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[6]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[7]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[8]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[9]; },
        [](const TForm1& f) { return f.Controls().RGColors->Items()[10]; },           // 31
        [](const TForm1& f) { return f.Controls().RGDirections->Caption(); },         // 32
        [](const TForm1& f) { return f.Controls().RGDirections->Items()[0]; },        // 33
        [](const TForm1& f) { return f.Controls().RGDirections->Items()[1]; },        // 34
        [](const TForm1& f) { return f.Controls().RGTopSpeedLimit->Caption(); },      // 35
        [](const TForm1& f) { return f.Controls().RGSpeedUnit->Caption(); },          // 36
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::Knots]; },                    // 37
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::Kmh]; },                      // 38
        [](const TForm1& f) { return f.Panel().Texts()[PanelText::Mph]; },                      // 39
        [](const TForm1& f) { return f.Controls().BtnReadmeFile->text(); },           // 40
    };
    return targets;
}

// The English texts: the design captions and the field defaults.
const QStringList& EnglishTexts()
{
    static const QStringList texts = {
        "Show &Instrument", "&Random SOG/COG", "max", "lines:", "filtered lines:", "Close GPS-port", "Open GPS port",
        "Reset &MAX speed", "&Test (0-360)", "Select COM port", "Update COM port list", "ShipBell &ENABLED",
        "Test ShipBell (.wav)", "North indicator:", "Arrow", "Needle", "Compass:", "North UP", "Ship course UP",
        "Instrument colors BG/FG:", "Day White/Colors", "Day White/Greytones", "Day White/Black", "Day Black/Colors",
        "Day Black/Greytones", "Day Black/White", "Night Black/Red", "Night Black/Green", "Night Black/Blue",
        "Night Black/Pink", "Custom colors", "Directions:", "English (NESW)", "Local", "TopSpeed limit:", "Speed unit:",
        "Knots", "Kmh", "Mph", "&Open README pdf"};
    return texts;
}

QString Key(int k) { return IntToZeroPadded(k, 2); }

// A translation whose key k holds a text that names k (with non-ASCII letters in it).
QByteArray Section(const QByteArray& header, int lastKey = 40)
{
    QByteArray s = header + "\r\n";
    for (int k = 1; k <= lastKey; ++k) s += Key(k).toLatin1() + "= T\xc3\xa6kst &" + Key(k).toLatin1() + " \r\n";
    return s;
}
QString SectionText(int k) { return QStringLiteral("Tækst &") + Key(k); }

class LanguageTest : public FormTest {
protected:
    // Writes the language file (none for nullopt) and the settings file, then builds the window.
    TForm1& Start(const std::optional<QByteArray>& languages, const QByteArray& ini = QByteArray())
    {
        if (languages) Folder.Write(QStringLiteral("Kurslyn-languages.txt"), *languages);
        Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
        return MakeForm();
    }
    void ExpectEnglish(const TForm1& f)
    {
        for (int k = 1; k <= 40; ++k) EXPECT_EQ(KeyTargets()[k - 1](f), EnglishTexts()[k - 1]) << "key " << k;
        EXPECT_EQ(f.Controls().RGSpeedUnit->Items(), (QStringList{"Knots", "Kmh", "Mph"}));
    }
    QString Caption(const char* name) { return TitleText + QStringLiteral(" [") + QString::fromUtf8(name) + QStringLiteral("]"); }
};

TEST_F(LanguageTest, WithoutFileTheEnglishTextsStay)
{
    TForm1& f = Start(std::nullopt);
    EXPECT_TRUE(Errors.Messages.isEmpty());
    EXPECT_EQ(f.Panel().Texts().Language, QStringLiteral("ENGLISH"));
    EXPECT_EQ(f.windowTitle(), Caption("ENGLISH"));
    ExpectEnglish(f);
    EXPECT_EQ(f.Controls().BtnStartStop->text(), QStringLiteral("Open GPS port"));
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), QStringLiteral("Select COM port"));
    EXPECT_EQ(StatusBarOf(f)->currentMessage(), QStringLiteral("No COM-port selected!"));
}

TEST_F(LanguageTest, EveryKeySetsItsText)
{
    TForm1& f = Start("[LOCALIZATION]\r\nLANGUAGE=Proof\r\n\r\n" + Section("[PROOF]"), "[INSTRUMENT]\nSPEEDUNIT=KMH\n");
    EXPECT_TRUE(Errors.Messages.isEmpty());
    EXPECT_EQ(f.Panel().Texts().Language, QStringLiteral("PROOF"));
    EXPECT_EQ(f.windowTitle(), Caption("PROOF"));
    for (int k = 1; k <= 40; ++k) EXPECT_EQ(KeyTargets()[k - 1](f), SectionText(k)) << "key " << k;
    EXPECT_EQ(f.Controls().RGSpeedUnit->Items(), (QStringList{SectionText(37), SectionText(38), SectionText(39)}));
    // Texts put together by the window and the settings.
    EXPECT_EQ(f.Controls().BtnStartStop->text(), SectionText(7));
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), SectionText(10));
    EXPECT_EQ(f.Controls().Memo1Lb->text(), QStringLiteral("0 ") + SectionText(4));
    EXPECT_EQ(f.Controls().Memo2Lb->text(), QStringLiteral("0 ") + SectionText(5));
    EXPECT_EQ(f.Chooser().Choices().SpeedUnit, SectionText(38));
    EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items()[1], QStringLiteral("16 ") + SectionText(38));
    // "&" marks the access key and is not shown.
    EXPECT_EQ(QKeySequence::mnemonic(f.Controls().BtnFullScreen->text()), QKeySequence(Qt::ALT | Qt::Key_0));
    EXPECT_EQ(QKeySequence::mnemonic(f.Controls().CBSkibsUrAktivt->text()), QKeySequence(Qt::ALT | Qt::Key_1));
    // Item texts change in place: the selections stay, and no handler wrote anything.
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 0);
    EXPECT_EQ(IniReadString(SettingsFile(), "INSTRUMENT", "COLORINDEX", "<absent>"), QStringLiteral("<absent>"));
}

TEST_F(LanguageTest, WhichTranslationIsUsed)
{
    const struct {
        const char* name;
        QByteArray file;
        const char* languageStr;
        bool translated;
    } cases[] = {
        {"another case", "[Localization]\nlanguage= dansk \n[Dansk]\n" + Section("").mid(2), "DANSK", true},
        {"header with blanks", "[LOCALIZATION]\nLANGUAGE=DANSK\n   [DANSK]   \n" + Section("").mid(2), "DANSK", true},
        {"header after a tab", "[LOCALIZATION]\nLANGUAGE=DANSK\n\t[DANSK]\n" + Section("").mid(2), "DANSK", false},
        {"blanks inside the brackets", "[LOCALIZATION]\nLANGUAGE=DANSK\n[ DANSK ]\n" + Section("").mid(2), "DANSK", false},
        {"section missing", "[LOCALIZATION]\nLANGUAGE=KLINGON\n" + Section("[DANSK]"), "KLINGON", false},
        {"no LANGUAGE key", "[LOCALIZATION]\n" + Section("[DANSK]"), "", false},
        {"no LOCALIZATION section", Section("[DANSK]"), "", false},
        {"empty file", "", "", false},
        {"header only as text of a value", "[LOCALIZATION]\nLANGUAGE=DANSK\n[X]\nA=[DANSK]\n", "DANSK", false},
        {"non-ASCII name, same case", "[LOCALIZATION]\nLANGUAGE=\xc3\x8dslenska\n[\xc3\x8dSLENSKA]\n" + Section("").mid(2),
         "\xc3\x8dSLENSKA", true},
        {"non-ASCII name, other case", "[LOCALIZATION]\nLANGUAGE=\xc3\xadslenska\n[\xc3\x8dSLENSKA]\n" + Section("").mid(2),
         "\xc3\xadSLENSKA", false},
        {"Latin-1 file", "[LOCALIZATION]\nLANGUAGE=F\xf8royskt\n[F\xd8ROYSKT]\n01=Vís \xe6\n", "F\xc3\xb8ROYSKT", false},
        {"Latin-1 file, same case", "[LOCALIZATION]\nLANGUAGE=F\xd8ROYSKT\n[F\xd8ROYSKT]\n" + Section("").mid(2).replace("\xc3\xa6", "\xe6"),
         "F\xc3\x98ROYSKT", true},
        {"CR line ends", "[LOCALIZATION]\rLANGUAGE=DANSK\r[DANSK]\r" + Section("").mid(2).replace("\r\n", "\r"), "DANSK", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& f = Start(c.file);
        EXPECT_TRUE(Errors.Messages.isEmpty());
        EXPECT_EQ(f.Panel().Texts().Language, QString::fromUtf8(c.languageStr));
        EXPECT_EQ(f.windowTitle(), Caption(c.languageStr));
        if (c.translated) {
            for (int k = 1; k <= 40; ++k) EXPECT_EQ(KeyTargets()[k - 1](f), SectionText(k)) << "key " << k;
        } else {
            ExpectEnglish(f);
        }
        Form.reset();
    }
}

// A key without text keeps the English one (a blank caption tells nothing), and the
// user is told once which keys the translation lacks.
TEST_F(LanguageTest, MissingKeysKeepTheEnglishTextsAndAreNamedOnce)
{
    const QString told = QStringLiteral("The language file (Kurslyn-languages.txt) has no text for %1 of DANSK: "
                                        "the English text is shown instead");
    QByteArray withoutTwo = Section("[DANSK]");
    withoutTwo.replace("12= T\xc3\xa6kst &12 \r\n", "").replace("38= T\xc3\xa6kst &38 ", "38=   ");
    const struct {
        const char* legend;
        QByteArray section;
        std::set<int> missing;
        QString message;
    } cases[] = {
        {"only the first ten keys", Section("[DANSK]", 10), {}, told.arg(QStringLiteral("keys 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, "
                                                                                       "21, 22, 23, 24, 25, 26, 27, 28, 29, 30, "
                                                                                       "31, 32, 33, 34, 35, 36, 37, 38, 39, 40"))},
        {"one key gone, one left without text", withoutTwo, {12, 38}, told.arg(QStringLiteral("keys 12, 38"))},
        {"one key gone", Section("[DANSK]").replace("40= T\xc3\xa6kst &40 \r\n", ""), {40}, told.arg(QStringLiteral("key 40"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        std::set<int> missing = c.missing;
        if (missing.empty())
            for (int k = 11; k <= 40; ++k) missing.insert(k);
        TForm1& f = Start("[LOCALIZATION]\nLANGUAGE=DANSK\n" + c.section, "[INSTRUMENT]\nSPEEDUNIT=KMH\n");
        for (int k = 1; k <= 40; ++k)
            EXPECT_EQ(KeyTargets()[k - 1](f), missing.count(k) ? EnglishTexts()[k - 1] : SectionText(k)) << "key " << k;
        EXPECT_EQ(Errors.Messages, QStringList{c.message});
        EXPECT_EQ(f.Chooser().Choices().SpeedUnit, missing.count(38) ? QStringLiteral("Kmh") : SectionText(38));
        EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items()[0], QStringLiteral("8 ") + f.Chooser().Choices().SpeedUnit);
        Form.reset();
        Errors.Messages.clear();
    }
}

TEST_F(LanguageTest, KeyTenReplacesThePortPromptAtOnce)
{
    TForm1& f = Start("[LOCALIZATION]\nLANGUAGE=DANSK\n[DANSK]\n10=Vælg port\n");
    f.Controls().ComboBoxPorts->setEditText(QStringLiteral("ttyS0"));
    f.ReadFiles();
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), QStringLiteral("Vælg port"));
    EXPECT_EQ(f.Panel().Texts()[PanelText::SelectPort], QStringLiteral("Vælg port"));
}

TEST_F(LanguageTest, ReadOnlyFileIsNotUsed)
{
    Folder.Write(QStringLiteral("Kurslyn-languages.txt"), "[LOCALIZATION]\nLANGUAGE=DANSK\n" + Section("[DANSK]"));
    SetMode(LanguageFile(), 0444);
    WithoutFileOverride rights;
    ASSERT_TRUE(rights.Active());
    TForm1& f = Start(std::nullopt);
    EXPECT_EQ(f.Panel().Texts().Language, QStringLiteral("ENGLISH"));
    ExpectEnglish(f);
}

TEST_F(LanguageTest, LargeFile)
{
    QByteArray file = "[LOCALIZATION]\nLANGUAGE=DANSK\n";
    for (int i = 0; file.size() < 1024 * 1024; ++i)
        file += "[FILL" + QByteArray::number(i) + "]\n01=æøå " + QByteArray(200, 'z') + "\n";
    file += Section("[DANSK]");
    TForm1& f = Start(file);
    EXPECT_TRUE(Errors.Messages.isEmpty());
    for (int k = 1; k <= 40; ++k) EXPECT_EQ(KeyTargets()[k - 1](f), SectionText(k)) << "key " << k;
}

// The shipped language file: every translation is complete and usable by editing one line.
class ShippedLanguagesTest : public LanguageTest {
protected:
    static QByteArray Shipped()
    {
        QFile f(QStringLiteral(KURSLYN_SOURCE_DIR "/data/Kurslyn-languages.txt"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(ShippedLanguagesTest, ShipsEnglishByDefault)
{
    const QByteArray file = Shipped();
    ASSERT_FALSE(file.isEmpty());
    TForm1& f = Start(file);
    EXPECT_EQ(f.Panel().Texts().Language, QStringLiteral("ENGLISH"));
    ExpectEnglish(f);
}

TEST_F(ShippedLanguagesTest, EveryTranslationIsCompleteWithDistinctAccessKeys)
{
    const QByteArray file = Shipped();
    ASSERT_FALSE(file.isEmpty());
    const struct {
        const char* name;
        const char* knots;
    } translations[] = {{"ENGLISH", "Knots"}, {"DANSK", "Knob"}, {"DEUTSCH", "Knoten"}, {"NORSK", "Knop"}};
    for (const auto& t : translations) {
        SCOPED_TRACE(t.name);
        QByteArray edited = file;
        edited.replace("LANGUAGE=ENGLISH", QByteArray("LANGUAGE=") + t.name);
        TForm1& f = Start(edited, "[INSTRUMENT]\nSPEEDUNIT=KNOTS\n");
        EXPECT_EQ(f.Panel().Texts().Language, QLatin1String(t.name));
        EXPECT_EQ(f.windowTitle(), Caption(t.name));
        for (int k = 1; k <= 40; ++k) {
            const QString stored = IniReadString(LanguageFile(), QLatin1String(t.name), Key(k), QStringLiteral("<absent>"));
            EXPECT_FALSE(stored.isEmpty() || stored == QStringLiteral("<absent>")) << "key " << k;
            EXPECT_EQ(KeyTargets()[k - 1](f), stored) << "key " << k;
        }
        EXPECT_EQ(f.Panel().Texts()[PanelText::Knots], QString::fromUtf8(t.knots));
        // The filtered log takes every sentence the fix is made of, from every talker:
        // its caption names none.
        EXPECT_EQ(f.Controls().Memo2Lb->text(), QStringLiteral("0 ") + f.Panel().Texts()[PanelText::FilteredLines]);
        EXPECT_FALSE(f.Controls().Memo2Lb->text().contains(QStringLiteral("RMC"))) << f.Controls().Memo2Lb->text().toStdString();
        EXPECT_EQ(f.Controls().RGTopSpeedLimit->Items()[0], QStringLiteral("8 ") + QString::fromUtf8(t.knots));
        // The access keys of the panel's buttons and boxes differ from each other.
        std::set<int> keys;
        int marked = 0;
        for (const QString& caption : {f.Controls().BtnFullScreen->text(), f.Controls().CBRandom->text(), f.Controls().BtnResetMaxSpeed->text(),
                                       f.Controls().BtnTest360->text(), f.Controls().CBSkibsUrAktivt->text(), f.Controls().BtnReadmeFile->text()}) {
            const QKeySequence m = QKeySequence::mnemonic(caption);
            if (m.isEmpty()) continue;
            ++marked;
            keys.insert(m[0].toCombined());
        }
        EXPECT_EQ(marked, 6);
        EXPECT_EQ(keys.size(), 6u);
        Form.reset();
    }
    // Danish and the others are real translations, not copies of English.
    for (const char* name : {"DANSK", "DEUTSCH", "NORSK"}) {
        int same = 0;
        for (int k = 1; k <= 40; ++k)
            if (IniReadString(LanguageFile(), QLatin1String(name), Key(k), QString()) == EnglishTexts()[k - 1]) ++same;
        EXPECT_LT(same, 10) << name;
    }
}

} // namespace
