// The main window: caption, size and place, control states after creation,
// the error guard, and a close that writes no settings file.
#include "support/instrument_support.h"
#include "support/test_support.h"

#include "sources/comport.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include <cfenv>

namespace {

// A screen the panel fits on (the panel on a smaller one: small_screen_test).
const bool ScreenSet = UseOffscreenScreen(1920, 1080);

using FormWindow = FormTest;

TEST_F(FormWindow, CreationSetsCaptionSizePlaceAndStartValues)
{
    ASSERT_TRUE(ScreenSet);
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    TForm1& f = MakeForm();
    EXPECT_EQ(f.windowTitle(), TitleText + QStringLiteral(" [ENGLISH]"));
    EXPECT_TRUE(TitleText.startsWith(QStringLiteral("Kurslyn ver2.2 12.06.2022 ")));
    EXPECT_EQ(f.width(), PanelWidth);
    EXPECT_EQ(f.height(), PanelHeight);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(f.PanelPlace().x(), (screen.width() - PanelWidth) / 2);
    EXPECT_EQ(f.PanelPlace().y(), (screen.height() - PanelHeight) / 3);
    EXPECT_EQ(f.PanelPlace().width(), PanelWidth);
    EXPECT_EQ(f.PanelPlace().height(), PanelHeight);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);

    EXPECT_DOUBLE_EQ(f.Readings().Maximum(), 0.0);
    EXPECT_FALSE(f.Readings().Shown().has_value());
    EXPECT_FALSE(f.Instrument().Showing());
    for (QLabel* l : {f.Controls().Label1, f.Controls().Label11, f.Controls().Label2, f.Controls().Label3}) EXPECT_TRUE(l->text().isEmpty());
    // No port is stored: none is open, and the button offers to open one.
    EXPECT_FALSE(f.Ports().Port().Active());
    EXPECT_EQ(f.Controls().BtnStartStop->text(), f.Panel().Texts()[PanelText::OpenPort]);
    EXPECT_EQ(StatusBarOf(f)->currentMessage(), QStringLiteral("No COM-port selected!"));
    EXPECT_EQ(f.Controls().ComboBoxPorts->currentText(), f.Panel().Texts()[PanelText::SelectPort]);
    EXPECT_EQ(f.Controls().PBar1->minimum(), 0);
    EXPECT_EQ(f.Controls().PBar1->maximum(), LogLineLimit);
    EXPECT_EQ(f.Controls().PBar1->value(), 0);
    EXPECT_EQ(f.Controls().Memo1->LineCount(), 0);
    EXPECT_EQ(f.Controls().Memo2->LineCount(), 0);
    EXPECT_EQ(f.Controls().Memo1Lb->text(), QStringLiteral("0 lines:"));
    EXPECT_EQ(f.Controls().Memo2Lb->text(), QStringLiteral("0 filtered lines:"));
    EXPECT_EQ(f.findChildren<TMemo*>().size(), 3) << "the two logs and the settings view, no hidden reader";
    EXPECT_FALSE(f.Controls().BtnFullScreen->isEnabled());
    EXPECT_FALSE(f.Controls().BtnTest360->isEnabled());
    EXPECT_TRUE(f.Controls().GPSImg->isHidden());
    EXPECT_FALSE(f.Controls().CBRandom->isChecked());
    EXPECT_EQ(f.Controls().CBRandom->text(), QStringLiteral("&Random SOG/COG"));
    EXPECT_FALSE(f.Controls().Panel1->isHidden());
    EXPECT_FALSE(StatusBarOf(f)->isHidden());
}

TEST_F(FormWindow, ControlsStandAtTheirPlaces)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    TForm1& f = MakeForm();
    const struct {
        QWidget* w;
        QRect place;
    } cases[] = {
        {f.Controls().BtnFullScreen, {256, 13, 153, 96}},  {f.Controls().CBRandom, {256, 121, 153, 33}},
        {f.Controls().BtnStartStop, {423, 13, 130, 45}},   {f.Controls().BtnResetMaxSpeed, {423, 64, 130, 45}},
        {f.Controls().BtnTest360, {423, 115, 130, 45}},    {f.Controls().PBar1, {16, 169, 537, 17}},
        {f.Controls().Memo1, {16, 192, 537, 201}},         {f.Controls().Memo2, {16, 424, 537, 209}},
        {f.Controls().ComboBoxPorts, {575, 13, 163, 27}},  {f.Controls().BtnRefreshCOM, {574, 46, 164, 27}},
        {f.Controls().CBSkibsUrAktivt, {577, 107, 152, 25}}, {f.Controls().BtnSoundTest, {575, 141, 164, 27}},
        {f.Controls().MemoINI, {575, 192, 354, 441}},      {f.Controls().RGNorthIndicator, {786, 13, 143, 73}},
        {f.Controls().RGCompassUp, {786, 97, 143, 73}},    {f.Controls().RGColors, {952, 13, 183, 284}},
        {f.Controls().RGDirections, {952, 303, 183, 64}},  {f.Controls().RGTopSpeedLimit, {952, 400, 183, 90}},
        {f.Controls().RGSpeedUnit, {952, 496, 185, 90}},   {f.Controls().BtnReadmeFile, {952, 592, 183, 40}},
        {f.Controls().GPSImg, {174, 13, 64, 64}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.w->geometry(), c.place) << c.w->metaObject()->className();
        EXPECT_EQ(c.w->parentWidget(), f.Controls().Panel1);
    }
    EXPECT_EQ(f.Controls().Panel1->geometry(), QRect(0, 0, PanelWidth, PanelHeight - StatusBarOf(f)->height()));
    EXPECT_EQ(f.Controls().Label1->font().pixelSize(), 32);
    EXPECT_TRUE(f.Controls().Label1->font().bold());
    EXPECT_EQ(f.Controls().BtnFullScreen->font().pixelSize(), 21);
    EXPECT_EQ(f.Controls().Memo1->font().pixelSize(), 15);
    EXPECT_EQ(f.Controls().RGColors->Items().size(), 11);
    EXPECT_EQ(f.Controls().RGColors->ItemIndex(), 0);
}

// Tests and accessibility tools find each control by its name.
TEST_F(FormWindow, EveryControlHasItsName)
{
    TForm1& f = MakeForm();
    const std::pair<QWidget*, const char*> controls[] = {
        {f.Controls().Label1, "Label1"}, {f.Controls().Label11, "Label11"}, {f.Controls().Label2, "Label2"}, {f.Controls().Label3, "Label3"},
        {f.Controls().GPSImg, "GPSImg"}, {f.Controls().BtnFullScreen, "BtnFullScreen"}, {f.Controls().CBRandom, "CBRandom"},
        {f.Controls().BtnStartStop, "BtnStartStop"}, {f.Controls().BtnResetMaxSpeed, "BtnResetMaxSpeed"}, {f.Controls().BtnTest360, "BtnTest360"},
        {f.Controls().PBar1, "PBar1"}, {f.Controls().Memo1, "Memo1"}, {f.Controls().Memo2, "Memo2"}, {f.Controls().ComboBoxPorts, "ComboBoxPorts"},
        {f.Controls().BtnRefreshCOM, "BtnRefreshCOM"}, {f.Controls().ComboBoxBaud, "ComboBoxBaud"}, {f.Controls().CBSkibsUrAktivt, "CBSkibsUrAktivt"},
        {f.Controls().BtnSoundTest, "BtnSoundTest"}, {f.Controls().MemoINI, "MemoINI"}, {f.Controls().RGNorthIndicator, "RGNorthIndicator"},
        {f.Controls().RGCompassUp, "RGCompassUp"}, {f.Controls().RGColors, "RGColors"}, {f.Controls().RGDirections, "RGDirections"},
        {f.Controls().RGTopSpeedLimit, "RGTopSpeedLimit"}, {f.Controls().RGSpeedUnit, "RGSpeedUnit"}, {f.Controls().BtnReadmeFile, "BtnReadmeFile"},
        {StatusBarOf(f), "StatusBar1"},
    };
    for (const auto& [control, name] : controls)
        EXPECT_EQ(f.findChild<QWidget*>(QLatin1String(name)), control) << name;
    // The stale label is the stale display's, on the status bar.
    const QLabel* stale = f.findChild<QLabel*>(QStringLiteral("LbStale"));
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->parentWidget(), StatusBarOf(f));
}

TEST_F(FormWindow, ReadmeButtonFollowsTheDocumentInTheCurrentFolder)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    EXPECT_TRUE(MakeForm().Controls().BtnReadmeFile->isHidden());
    Form.reset();
    Folder.Write(QStringLiteral("Kurslyn-for-Windows-README.pdf"), "%PDF-1.4\n");
    EXPECT_FALSE(MakeForm().Controls().BtnReadmeFile->isHidden());
}

// Every choice is stored when it is made: the close writes no settings file, neither
// the view's text over the user's file nor the view's design text where there was none.
TEST_F(FormWindow, CloseWritesNoSettingsFile)
{
    const QByteArray ini = "[INSTRUMENT]\r\nCOLORINDEX=0\r\n";
    Folder.Write(QStringLiteral("Kurslyn.ini"), ini);
    TForm1& f = MakeForm();
    f.Controls().MemoINI->SetText(QStringLiteral("[INSTRUMENT]\r\nCOLORINDEX=4\r\n"));
    f.close();
    EXPECT_EQ(Folder.Read(QStringLiteral("Kurslyn.ini")), ini);
    Form.reset();

    QFile::remove(Folder.Path(QStringLiteral("Kurslyn.ini")));
    MakeForm().close();
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("Kurslyn.ini"))));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(FormWindow, ErrorsInHandlersAreShownAndTheProgramGoesOn)
{
    int after = 0;
    Errors.Report.RunGuarded([] { throw EPlatformError(QStringLiteral("Cannot open /dev/ttyUSB7")); });
    Errors.Report.RunGuarded([] { throw std::runtime_error("plain failure"); });
    Errors.Report.RunGuarded([&] { ++after; });
    EXPECT_EQ(Errors.Messages, (QStringList{QStringLiteral("Cannot open /dev/ttyUSB7"), QStringLiteral("plain failure")}));
    EXPECT_EQ(after, 1);
}

} // namespace
