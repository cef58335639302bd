// Direction names: English, or local names from the settings file with "#" codes.
#include "support/test_support.h"

#include "core/directions.h"
#include "ui/controls/radio_group.h"

#include <QLabel>

namespace {

const QString O = QStringLiteral("\u00D8");

class DirectionsTest : public FormTest {
protected:
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=0\r\n");
        MakeForm();
    }
    void Local(const QByteArray& iniValueLine)
    {
        Form->Controls().RGDirections->SetItemIndex(1);
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=0\r\n" + iniValueLine);
        Form->Chooser().SetDirectionNames();
    }
    QStringList Names() const { return QStringList(Form->Chooser().Choices().Directions.begin(), Form->Chooser().Choices().Directions.end()); }
    QString Stored() const
    {
        return IniReadString(SettingsFile(), QStringLiteral("INSTRUMENT"), QStringLiteral("DIRECTIONSLOCAL"), QStringLiteral("<none>"));
    }
};

TEST_F(DirectionsTest, DecodeCharCodes)
{
    const struct { const char* in; QString out; } cases[] = {
        {"N#216", QStringLiteral("N") + O}, {"#216", O}, {"#65#66", QStringLiteral("AB")}, {"#65B", QStringLiteral("AB")},
        {"#2167", O + QStringLiteral("7")}, {"#x", QStringLiteral("x")}, {"N#", QStringLiteral("N")}, {"", QString()},
        {"SV", QStringLiteral("SV")}, {"#9", QStringLiteral("\t")}, {"##65", QStringLiteral("A")},
        {"#197", QStringLiteral("\u00C5")}, {"a#32b", QStringLiteral("a b")},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeCharCodes(QString::fromLatin1(c.in)), c.out) << c.in;
}

TEST_F(DirectionsTest, EnglishNamesWriteNothing)
{
    Form->Controls().RGDirections->SetItemIndex(1);
    Form->Controls().RGDirections->SetItemIndex(0);
    const QByteArray before = Folder.Read(QStringLiteral("Kurslyn.ini"));
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.LocalDanish = true; });
    Form->Chooser().SetDirectionNames();
    EXPECT_EQ(Names(), QStringList({"N", "NE", "E", "SE", "S", "SW", "W", "NW"}));
    EXPECT_EQ(Form->Controls().LbLocal->text(), QStringLiteral("N,NE,E,SE,S,SW,W,NW"));
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), before);
    EXPECT_TRUE(Form->Chooser().Choices().LocalDanish) << "kept while English names are shown";
}

struct LocalCase {
    const char* what;
    QByteArray line;      // the settings line ("" for none)
    QStringList names;
    bool danish;
    QString stored;
};

TEST_F(DirectionsTest, LocalNames)
{
    const QString dk = QStringLiteral("N,N#216,#216,S#216,S,SV,V,NV");
    const LocalCase cases[] = {
        {"default", "", {"N", "N" + O, O, "S" + O, "S", "SV", "V", "NV"}, true, dk},
        {"default written out", "DIRECTIONSLOCAL=N,N#216,#216,S#216,S,SV,V,NV\r\n", {"N", "N" + O, O, "S" + O, "S", "SV", "V", "NV"}, true, dk},
        {"plain names with blanks", "DIRECTIONSLOCAL=  N , NO,O ,SO, S,S V,V,NV \r\n",
         {"N", "NO", "O", "SO", "S", "SV", "V", "NV"}, false, QStringLiteral("N,NO,O,SO,S,SV,V,NV")},
        {"four names", "DIRECTIONSLOCAL=N,N#216,#216,S#216\r\n", {"N", "N" + O, O, "S" + O, "", "", "", ""}, false,
         QStringLiteral("N,N#216,#216,S#216")},
        {"seven names", "DIRECTIONSLOCAL=N,NO,O,SO,S,SV,V\r\n", {"N", "NO", "O", "SO", "S", "SV", "V", ""}, false,
         QStringLiteral("N,NO,O,SO,S,SV,V")},
        {"nine names", "DIRECTIONSLOCAL=N,NO,O,SO,S,SV,V,NV,X\r\n", {"N", "NO", "O", "SO", "S", "SV", "V", "NV"}, false,
         QStringLiteral("N,NO,O,SO,S,SV,V,NV,X")},
        {"empty", "DIRECTIONSLOCAL=\r\n", {"", "", "", "", "", "", "", ""}, false, QString()},
        {"coded letters", "DIRECTIONSLOCAL=#78,#78#69,E,SE,S,SW,W,NW\r\n", {"N", "NE", "E", "SE", "S", "SW", "W", "NW"}, false,
         QStringLiteral("#78,#78#69,E,SE,S,SW,W,NW")},
    };
    for (const LocalCase& c : cases) {
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.LocalDanish = !c.danish; });
        Local(c.line);
        EXPECT_EQ(Names(), c.names) << c.what;
        EXPECT_EQ(Form->Chooser().Choices().LocalDanish, c.danish) << c.what;
        EXPECT_EQ(Form->Controls().LbLocal->text(), c.names.join(QLatin1Char(','))) << c.what;
        EXPECT_EQ(Stored(), c.stored) << c.what;
    }
}

} // namespace
