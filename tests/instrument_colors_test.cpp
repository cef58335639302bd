// The colour schemes, the tone functions and the random colours.
#include "support/test_support.h"

#include "core/schemes.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

// TColor keeps red in the low byte, then green, then blue: Rgb(255, 50, 50) is 0x3232FF. The
// channels must lie in 0 to 255, or they run into their neighbours.
TColor Rgb(int r, int g, int b) { return TColor(r) | TColor(g) << 8 | TColor(b) << 16; }

class ColorsTest : public FormTest {
protected:
    // The settings file is written before the form is made, so the form starts from a known scheme
    // and not from defaults.
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=0\r\n");
        MakeForm();
    }
    // The order of the fields here is the column order of the scheme table and of the custom
    // colours below. A field moved in one place must be moved in all three.
    std::array<TColor, 9> Colours() const
    {
        return {Form->Chooser().Choices().Colours.BG, Form->Chooser().Choices().Colours.SOG, Form->Chooser().Choices().Colours.COG, Form->Chooser().Choices().Colours.NORTH, Form->Chooser().Choices().Colours.ROSE,
                Form->Chooser().Choices().Colours.POS, Form->Chooser().Choices().Colours.TOP, Form->Chooser().Choices().Colours.TIME, Form->Chooser().Choices().Colours.BELL};
    }
    // Both steps are needed: selecting the item leaves the colours in force as they are, and
    // ApplyColorScheme then puts the selected scheme in their place.
    void Apply(int index)
    {
        Form->Controls().RGColors->SetItemIndex(index);
        Form->Chooser().ApplyColorScheme();
    }
};

TEST_F(ColorsTest, PercentagesBecomeChannelsRoundedHalfToEven)
{
    // The channel is the percentage of 255, rounded: 33 % is 84.15 and gives 84, 25 % is 63.75 and
    // gives 64, and the tie at 50 %, 127.5, goes to the even 128. Above 100 the channel stays at
    // 255 and does not overflow into the next byte.
    const struct { int percent, channel; } cases[] = {{0, 0},    {20, 51},   {25, 64},   {33, 84},  {40, 102},
                                                      {50, 128}, {75, 191},  {80, 204},  {100, 255}, {101, 255},
                                                      {250, 255}};
    for (const auto& c : cases) {
        // One channel at a time, with the other two at zero, so a share that lands in the wrong
        // byte shows.
        EXPECT_EQ(PercentRGB(c.percent, 0, 0), Rgb(c.channel, 0, 0)) << c.percent;
        EXPECT_EQ(PercentRGB(0, c.percent, 0), Rgb(0, c.channel, 0)) << c.percent;
        EXPECT_EQ(PercentRGB(0, 0, c.percent), Rgb(0, 0, c.channel)) << c.percent;
    }
    EXPECT_EQ(GreyTone(50), Rgb(128, 128, 128));
}

TEST_F(ColorsTest, NightTones)
{
    const struct { int p, v; } levels[] = {{20, 51}, {25, 64}, {33, 84}, {50, 128}, {75, 191}};
    for (const auto& l : levels) {
        EXPECT_EQ(RedTone(l.p), Rgb(l.v, 0, 0));
        EXPECT_EQ(GreenTone(l.p), Rgb(0, l.v, 0));
        EXPECT_EQ(CyanTone(l.p), Rgb(0, l.v, l.v));
        EXPECT_EQ(MagentaTone(l.p), Rgb(l.v, 0, l.v));
        EXPECT_EQ(GreyTone(l.p), Rgb(l.v, l.v, l.v));
    }
}

TEST_F(ColorsTest, TheElevenSchemes)
{
    const TColor W = Rgb(255, 255, 255), K = Rgb(0, 0, 0);
    // The four night schemes differ in their tone function alone, so one list of shares serves
    // them. The brightest share is 75 % for north, which is where the limit of 191 for the night
    // panel comes from.
    auto night = [](TColor (*tone)(int)) {
        return std::array<TColor, 9>{Rgb(0, 0, 0), tone(50), tone(50), tone(75), tone(25), tone(33), tone(20), tone(50), tone(33)};
    };
    // The row number is the item index. Ten rows are fixed; the eleventh item, index 10, takes its
    // colours from the custom fields and has a test of its own.
    const std::array<TColor, 9> schemes[] = {
        {W, Rgb(0, 64, 128), Rgb(0, 100, 50), Rgb(220, 0, 0), Rgb(64, 64, 64), Rgb(152, 115, 0), Rgb(204, 204, 204), K, Rgb(144, 0, 0)},
        {W, K, K, Rgb(200, 0, 0), Rgb(102, 102, 102), Rgb(120, 120, 120), Rgb(204, 204, 204), Rgb(48, 48, 48), Rgb(64, 64, 64)},
        {W, K, K, Rgb(200, 0, 0), K, K, Rgb(204, 204, 204), K, K},
        {K, Rgb(255, 255, 100), Rgb(100, 255, 255), Rgb(255, 50, 50), Rgb(204, 204, 204), Rgb(152, 115, 0), Rgb(64, 64, 64), Rgb(220, 220, 220), Rgb(144, 0, 0)},
        {K, W, W, Rgb(200, 0, 0), Rgb(204, 204, 204), Rgb(160, 160, 160), Rgb(64, 64, 64), Rgb(220, 220, 220), Rgb(144, 0, 0)},
        {K, W, W, Rgb(255, 0, 0), W, W, Rgb(64, 64, 64), W, W},
        night(&RedTone),
        night(&GreenTone),
        night(&CyanTone),
        night(&MagentaTone),
    };
    // Each scheme after one with different colours everywhere, so that no field can keep an old value.
    for (int i = 0; i < 10; ++i) {
        // Scheme 5 comes first for the others. For 5 itself it is 6, since applying 5 twice could
        // not show that anything was set.
        Apply(i == 5 ? 6 : 5);
        Apply(i);
        EXPECT_EQ(Colours(), schemes[i]) << "scheme " << i;
    }
    EXPECT_EQ(Form->Controls().RGColors->Items().size(), 11);
    // Tones of known percentages.
    Apply(6);
    EXPECT_EQ(Form->Chooser().Choices().Colours.SOG, Rgb(128, 0, 0));
    EXPECT_EQ(Form->Chooser().Choices().Colours.NORTH, Rgb(191, 0, 0));
    EXPECT_EQ(Form->Chooser().Choices().Colours.TOP, Rgb(51, 0, 0));
    Apply(8);
    EXPECT_EQ(Form->Chooser().Choices().Colours.SOG, Rgb(0, 128, 128));
    Apply(9);
    EXPECT_EQ(Form->Chooser().Choices().Colours.SOG, Rgb(128, 0, 128));
}

TEST_F(ColorsTest, DayWhiteColorsNeverKeepsAWhiteTime)
{
    Apply(5); // white time on black
    // Scheme 0 has a white background, on which a white time kept from scheme 5 could not be seen.
    Apply(0);
    EXPECT_EQ(Form->Chooser().Choices().Colours.TIME, Rgb(0, 0, 0));
}

TEST_F(ColorsTest, CustomSchemeCopiesTheCustomFields)
{
    // No two of the nine colours are equal, so two fields swapped in the copying would show.
    const std::array<TColor, 9> custom = {Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12), Rgb(13, 14, 15),
                                          Rgb(16, 17, 18), Rgb(19, 20, 21), Rgb(22, 23, 24), Rgb(255, 254, 253)};
    // The custom fields are filled before Apply(10), because that call is what copies them into
    // the colours in force.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.CustomColours.BG = custom[0], chosen.CustomColours.SOG = custom[1], chosen.CustomColours.COG = custom[2];
        chosen.CustomColours.NORTH = custom[3], chosen.CustomColours.ROSE = custom[4], chosen.CustomColours.POS = custom[5];
        chosen.CustomColours.TOP = custom[6], chosen.CustomColours.TIME = custom[7], chosen.CustomColours.BELL = custom[8];
    });
    Apply(10);
    EXPECT_EQ(Colours(), custom);
}

TEST_F(ColorsTest, ApplyingStoresTheIndexAndReloadsTheSettingsView)
{
    // The same index comes twice, with scheme 4 applied in between, and -1 stands for no item
    // selected.
    const struct { int index; const char* stored; } cases[] = {{3, "COLORINDEX=3"}, {3, "COLORINDEX=3"}, {10, "COLORINDEX=10"}, {-1, "COLORINDEX=-1"}};
    for (const auto& c : cases) {
        Apply(4);
        const auto before = Colours();
        Form->Controls().RGColors->SetItemIndex(c.index); // (its click handler may store the index too)
        // The file is replaced after the click, with an index that is none of the cases. The
        // expected index can therefore come from ApplyColorScheme alone, whatever the click
        // stored.
        Folder.Write(QStringLiteral("Kurslyn.ini"), "; kept\r\n[INSTRUMENT]\r\nCOLORINDEX=7\r\nNORTHUP=1\r\n");
        Form->Chooser().ApplyColorScheme();
        const QByteArray file = Folder.Read(QStringLiteral("Kurslyn.ini"));
        EXPECT_TRUE(file.contains(c.stored)) << file.toStdString();
        EXPECT_TRUE(file.contains("; kept")) << "other lines stay";
        EXPECT_TRUE(Form->Controls().MemoINI->Text().contains(QString::fromLatin1(c.stored))) << c.index;
        // NORTHUP was written past the form, so the memo can show it only if its text was read
        // again from the file.
        EXPECT_TRUE(Form->Controls().MemoINI->Text().contains(QStringLiteral("NORTHUP=1"))) << c.index;
        if (c.index < 0) {
            EXPECT_EQ(Colours(), before) << "no item chosen: the colours stay";
        }
    }
}

// The brightest channel of any pixel of the panel as the window shows it.
int BrightestChannel(const QImage& image)
{
    // Alpha is left out. An image without pixels gives 0.
    int brightest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            brightest = std::max({brightest, qRed(p), qGreen(p), qBlue(p)});
        }
    return brightest;
}

TEST_F(ColorsTest, AKeyLeavesTheInstrumentForAPanelInTheNightSchemesColours)
{
    Form->show();
    // The day scheme comes last, so the panel must also find its way back from the night colours.
    for (int index : {6, 7, 8, 9, 0}) {
        Form->Controls().RGColors->SetItemIndex(index);
        Form->Instrument().SetShowing(true); // as on the instrument; the key's release leaves it
        TapKey(Form.get(), Qt::Key_Space);
        ASSERT_FALSE(Form->Instrument().Showing());
        ProcessEvents();
        const int brightest = BrightestChannel(Form->grab().toImage());
        if (index == 0) {
            EXPECT_EQ(Form->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window)) << "by day the desktop's colours";
            EXPECT_EQ(Form->Controls().RGColors->palette().color(QPalette::Window), ToQColor(cl3DLight));
            // By day the panel has bright pixels, which shows that the measurement can exceed the
            // night limit.
            EXPECT_GT(brightest, 200);
        } else {
            // Nothing brighter than the north arrow of the instrument just left (75 %).
            EXPECT_LE(brightest, 191) << "scheme " << index;
            EXPECT_EQ(Form->palette().color(QPalette::Window), QColor(Qt::black)) << "scheme " << index;
        }
    }
}

} // namespace
