// The two window modes and the instrument geometry computed from the window size.
#include "support/gps_receiver.h"
#include "support/instrument_support.h"
#include "support/test_support.h"

#include "ui/instrument/layout.h"
#include "ui/bell/bell_player.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include <map>
#include <string>

namespace {

// This binary runs on a 1920 x 1080 screen.
const bool ScreenSet = UseOffscreenScreen(1920, 1080);

// Flattens the layout into a map keyed by field name, so a test can compare whole layouts with one
// == and a failure can name the field. Whole-map comparisons cover just the names entered here, so
// a field added to the layout stays unchecked until it is added to this list.
std::map<std::string, int> Geometry(const TForm1& f)
{
    return {{"SBARb", f.Instrument().Layout().SBARb},       {"SBARhsize", f.Instrument().Layout().SBARhsize}, {"SBARvsize", f.Instrument().Layout().SBARvsize}, {"LeftMargin", f.Instrument().Layout().LeftMargin},
            {"SOGx", f.Instrument().Layout().SOGx},         {"SOGy", f.Instrument().Layout().SOGy},           {"SOGhsize", f.Instrument().Layout().SOGhsize},   {"SOGvsize", f.Instrument().Layout().SOGvsize},
            {"COGx", f.Instrument().Layout().COGx},         {"COGy", f.Instrument().Layout().COGy},           {"COGhsize", f.Instrument().Layout().COGhsize},   {"COGvsize", f.Instrument().Layout().COGvsize},
            {"DIRx", f.Instrument().Layout().DIRx},         {"DIRy", f.Instrument().Layout().DIRy},           {"DIRhsize", f.Instrument().Layout().DIRhsize},   {"DIRvsize", f.Instrument().Layout().DIRvsize},
            {"OPPx", f.Instrument().Layout().OPPx},         {"OPPy", f.Instrument().Layout().OPPy},           {"OPPhsize", f.Instrument().Layout().OPPhsize},   {"OPPvsize", f.Instrument().Layout().OPPvsize},
            {"COMPx", f.Instrument().Layout().COMPx},       {"COMPy", f.Instrument().Layout().COMPy},         {"COMPa", f.Instrument().Layout().COMPa},         {"COMPr", f.Instrument().Layout().COMPr},
            {"COMPpw", f.Instrument().Layout().COMPpw},     {"POSx", f.Instrument().Layout().POSx},           {"POSy1", f.Instrument().Layout().POSy1},         {"POSy2", f.Instrument().Layout().POSy2},
            {"POSy3", f.Instrument().Layout().POSy3},       {"POShsize", f.Instrument().Layout().POShsize},   {"POSvsize", f.Instrument().Layout().POSvsize}};
}

// One window size and top speed with the figures they must give. The map may be partial: a field
// left out of it is not compared.
struct LayoutCase {
    int width, height, top;
    std::map<std::string, int> expected;
};

class LayoutTest : public FormTest {
protected:
    void SetUp() override
    {
        // The settings file is in place before the form is made, so it is there from the form's
        // first moment.
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=0\r\n");
        MakeForm();
    }
    // Computes the layout directly, with no need to show the window. LayOut is passed just the top
    // speed, so the size has to be set on the form first, and the speed is stored in the choices
    // before it is read back as the argument.
    void Layout(int w, int h, int top)
    {
        Form->resize(w, h);
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeed = top; });
        Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
    }
};

TEST_F(LayoutTest, WorkedExamples)
{
    // The third case shows the vertical shift. 1920 wide has the 16:9 height 1080, so a height of
    // 1200 leaves 120 pixels, and a quarter of that is 30. SOGy, COGy and COMPy move by 30 (140 to
    // 170), DIRy and the POS rows by 60 (811 to 871), OPPy by 90 (931 to 1021). The horizontal
    // positions and the sizes stay as they were. At 2560 x 1080 the window is 360 too low for its
    // width, so the shift is 90 upwards.
    const LayoutCase cases[] = {
        {1920, 1080, 10,
         {{"SBARb", 140}, {"SBARhsize", 7}, {"SBARvsize", 7}, {"LeftMargin", 140}, {"SOGx", 326}, {"SOGy", 140},
          {"SOGhsize", 41}, {"SOGvsize", 46}, {"COGx", 1179}, {"COGy", 828}, {"COGhsize", 17}, {"COGvsize", 20},
          {"DIRx", 1732}, {"DIRy", 811}, {"DIRhsize", 6}, {"DIRvsize", 6}, {"OPPx", 1732}, {"OPPy", 931},
          {"OPPhsize", 6}, {"OPPvsize", 6}, {"COMPx", 1524}, {"COMPy", 396}, {"COMPa", 323}, {"COMPr", 309},
          {"COMPpw", 7}, {"POSx", 252}, {"POSy1", 744}, {"POSy2", 852}, {"POSy3", 978}, {"POShsize", 6},
          {"POSvsize", 6}}},
        {1920, 1080, 20, {{"SOGx", 294}, {"SOGy", 196}, {"SOGhsize", 33}, {"SOGvsize", 37}, {"COGx", 1179}, {"COMPx", 1524}}},
        {1920, 1200, 10,
         {{"SOGx", 326}, {"SOGy", 170}, {"COGx", 1179}, {"COGy", 858}, {"DIRx", 1732}, {"DIRy", 871}, {"OPPy", 1021},
          {"COMPx", 1524}, {"COMPy", 426}, {"POSx", 252}, {"POSy1", 804}, {"POSy2", 912}, {"POSy3", 1038},
          {"SOGhsize", 41}, {"COGvsize", 20}, {"POShsize", 6}, {"COMPr", 309}}},
        {2560, 1080, 10, {{"SOGx", 436}, {"SOGy", 97}, {"COGy", 1013}, {"COMPx", 2032}, {"COMPy", 437}}},
        {1368, 770, 10,
         {{"SBARb", 100}, {"SOGx", 233}, {"SOGy", 100}, {"SOGhsize", 29}, {"SOGvsize", 33}, {"COGx", 840}, {"COGy", 590},
          {"COGhsize", 12}, {"COGvsize", 14}, {"DIRx", 1231}, {"DIRy", 578}, {"OPPy", 658}, {"COMPx", 1086},
          {"COMPy", 282}, {"COMPa", 230}, {"COMPr", 220}, {"COMPpw", 5}, {"POSx", 180}, {"POSy1", 534},
          {"POSy2", 606}, {"POSy3", 690}, {"DIRhsize", 4}, {"DIRvsize", 4}, {"POShsize", 4}, {"POSvsize", 4},
          {"OPPhsize", 4}, {"OPPvsize", 4}}},
    };
    for (const LayoutCase& c : cases) {
        Layout(c.width, c.height, c.top);
        // If the window did not take the requested width, every figure below would belong to
        // another size, so the test stops here instead of reporting a row of misleading
        // differences.
        ASSERT_EQ(Form->width(), c.width);
        const auto got = Geometry(*Form);
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(got.at(name), value) << name << " at " << c.width << "x" << c.height << " top " << c.top;
    }
}

TEST_F(LayoutTest, ExcessHeightIsCutTowardZeroInQuarters)
{
    // 1366 wide has the 16:9 height 768: 3 pixels less or more give no offset at all.
    Layout(1366, 768, 10);
    const auto base = Geometry(*Form);
    // 765 is the height that tells cutting toward zero from rounding down: -3 / 4 must give 0,
    // where rounding down would give -1 and move everything up by a pixel.
    for (int h : {765, 771}) {
        Layout(1366, h, 10);
        EXPECT_EQ(Geometry(*Form), base) << "height " << h;
    }
    // 4 more pixels: an offset of 1, entering SOGy, COGy and COMPy once and the rows twice.
    Layout(1366, 772, 10);
    const auto more = Geometry(*Form);
    EXPECT_EQ(more.at("SOGy"), base.at("SOGy") + 1);
    EXPECT_EQ(more.at("COGy"), base.at("COGy") + 1);
    EXPECT_EQ(more.at("COMPy"), base.at("COMPy") + 1);
    EXPECT_EQ(more.at("POSy1"), base.at("POSy1") + 2);
    EXPECT_EQ(more.at("POSy3"), base.at("POSy3") + 2);
    // Four pixels fewer is the first height on the low side with an effect: -4 / 4 is -1, so the
    // figures move up by one.
    Layout(1366, 764, 10);
    EXPECT_EQ(Geometry(*Form).at("SOGy"), base.at("SOGy") - 1);
}

TEST_F(LayoutTest, OnlyTheSpeedFiguresDependOnTheTopSpeed)
{
    // 10 and 11 lie on either side of the step from one whole place to two, so all four speed
    // fields are expected to differ between the two layouts.
    Layout(1920, 1080, 10);
    auto low = Geometry(*Form);
    Layout(1920, 1080, 11);
    auto high = Geometry(*Form);
    for (const char* name : {"SOGx", "SOGy", "SOGhsize", "SOGvsize"}) {
        EXPECT_NE(low.at(name), high.at(name)) << name;
        // Erased after the comparison, because at() throws on a missing name. Once the four speed
        // fields are gone from both maps, the final == covers all the remaining fields.
        low.erase(name), high.erase(name);
    }
    EXPECT_EQ(low, high);
}

TEST_F(LayoutTest, TheSpeedFiguresLayoutForAnyNumberOfPlaces)
{
    // Wide, tall and nearly 16:9 windows, so that the free function and the form's own layout are
    // compared with a downward shift, an upward shift and none.
    const QSize sizes[] = {{1920, 1080}, {1920, 1200}, {2560, 1080}, {1368, 770}, {1366, 771}, {800, 600}};
    for (const QSize& s : sizes) {
        // One place is the layout of a top up to 10, two that of a higher top.
        for (const auto& [top, places] : {std::pair{10, 1}, std::pair{11, 2}}) {
            Layout(s.width(), s.height(), top);
            EXPECT_EQ(SpeedFiguresLayout(s.width(), s.height(), places),
                      (SpeedFiguresGeometry{Form->Instrument().Layout().SOGx, Form->Instrument().Layout().SOGy, Form->Instrument().Layout().SOGhsize, Form->Instrument().Layout().SOGvsize}))
                << s.width() << "x" << s.height() << " top " << top;
        }
        // More places: the origin of two, the size shrinking with the count.
        const SpeedFiguresGeometry two = SpeedFiguresLayout(s.width(), s.height(), 2);
        const SpeedFiguresGeometry three = SpeedFiguresLayout(s.width(), s.height(), 3);
        EXPECT_EQ(QPoint(three.X, three.Y), QPoint(two.X, two.Y));
        // At 1920 x 1080 the size falls from 33 x 37 to 22 x 25. Three places of 22 make 66, the
        // same as two of 33, so a longer number keeps to the same width.
        EXPECT_LT(three.HSize, two.HSize);
        EXPECT_LT(three.VSize, two.VSize);
        // Zero places is a real input, since WholePlaces gives 0 for an empty text or one that
        // begins with the point. It must get the layout of one place.
        EXPECT_EQ(SpeedFiguresLayout(s.width(), s.height(), 0), SpeedFiguresLayout(s.width(), s.height(), 1));
    }
    // 1920 x 1080: three places at 29 x 1.4035 x 0.8 x 2 / 3 and 33 x 1.4026 x 0.8 x 2 / 3.
    EXPECT_EQ(SpeedFiguresLayout(1920, 1080, 3), (SpeedFiguresGeometry{294, 196, 22, 25}));
    // The count is of the characters before the decimal point, not of digits: the minus sign takes
    // a place, so "-5.0" has two. Without a point the whole text counts, as in "12".
    const struct { const char* text; int places; } texts[] = {{"4.2", 1}, {"11.1", 2}, {"111.1", 3}, {"-5.0", 2}, {"12", 2}, {"", 0}, {".5", 0}};
    for (const auto& t : texts) EXPECT_EQ(WholePlaces(QString::fromLatin1(t.text)), t.places) << t.text;
    // A top of exactly 10 still gets the large one-place figures, although 10 itself is written
    // with two digits. The step comes above it.
    EXPECT_EQ(SpeedFigurePlaces(10), 1);
    EXPECT_EQ(SpeedFigurePlaces(11), 2);
}

// ---- The two modes ---------------------------------------------------------------

class ScreenTest : public LayoutTest {
protected:
    void SetUp() override
    {
        // The base set-up makes the form that all the following lines use, so it has to run first.
        LayoutTest::SetUp();
        Form->Ports().Port().SetDeviceName(Receiver.SlavePath());
        // A top of 10 selects the one-place layout, which the entry test relies on when it expects
        // SOGx to be 326.
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeed = 10; });
        Form->Controls().RGColors->SetItemIndex(6); // night red: black background
        Form->move(120, 90);
        Form->resize(PanelWidth, PanelHeight);
        Form->show();
        ProcessEvents();
        // Taken after the events of showing are processed, so that the place compared after
        // leaving is the settled one and not the one requested.
        Before = QRect(Form->x(), Form->y(), Form->width(), Form->height());
        Inner = Form->geometry();
        // Messages from setting up are dropped, so a test that counts messages sees just those it
        // caused.
        Errors.Messages.clear();
    }
    void TearDown() override
    {
        // The port is closed here, while Receiver still exists: members are destroyed after
        // TearDown has returned. The form is checked first because a set-up that failed early may
        // not have made one.
        if (Form && Form->Ports().Port().Active()) Form->Ports().Port().SetActive(false);
        LayoutTest::TearDown();
    }
    GpsReceiver Receiver;
    QRect Before; // outer position, inner size: what the platform's x(), y(), width() and height() give
    QRect Inner;  // the inner rectangle alone
};

TEST_F(ScreenTest, EnteringCoversTheScreenAndLeavingRestoresThePanel)
{
    // A maximum other than zero, so that the 0.0 expected after entering proves a reset and not
    // merely an untouched start value.
    Form->Readings().SetMaximum(7.5);
    Form->Controls().BtnStartStop->setText(Form->Panel().Texts()[PanelText::OpenPort]); // as after the port was closed
    ASSERT_FALSE(Form->Ports().Port().Active());
    // Qt ignores click() on a disabled button, so without this line the test would never enter the
    // instrument.
    Form->Controls().BtnFullScreen->setEnabled(true);
    Form->Controls().BtnFullScreen->click();
    ProcessEvents();
    // A port that fails to open reports a message. Stopping here prints that text as the cause,
    // before the checks that would fail because of it.
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Form->Instrument().Showing());
    EXPECT_TRUE(Form->Ports().Port().Active());
    EXPECT_EQ(Form->Controls().BtnStartStop->text(), Form->Panel().Texts()[PanelText::ClosePort]);
    EXPECT_EQ(Form->Readings().Maximum(), 0.0);
    EXPECT_FALSE(Form->Controls().Panel1->isVisible());
    EXPECT_FALSE(StatusBarOf(*Form)->isVisible());
    EXPECT_TRUE(Form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(Form->geometry(), QRect(0, 0, 1920, 1080));
    // The form keeps the panel's inner rectangle during the visit. By now its own geometry is that
    // of the screen, so the way back has to come from this copy.
    EXPECT_EQ(Form->PanelPlace(), Inner);
    EXPECT_EQ(Form->focusWidget(), Form.get()) << "the keys go to the window, not to a hidden control";
    // The scheme is applied and the layout computed for the screen.
    EXPECT_EQ(Form->Chooser().Choices().Colours.SOG, RedTone(50));
    // 326 is the figure for a width of 1920 with one place. It shows that the layout was computed
    // after the window had grown, not from the panel's size.
    EXPECT_EQ(Form->Instrument().Layout().SOGx, 326);
    EXPECT_EQ(Form->Instrument().Layout().COMPx, 1524);
    // Only the background so far.
    ASSERT_EQ(Form->Instrument().Image().size(), QSize(1920, 1080));
    // The centre and two opposite corners: a background painted at the panel's size would miss the
    // far corner.
    EXPECT_EQ(Form->Instrument().Image().pixelColor(960, 540), QColor(0, 0, 0));
    EXPECT_EQ(Form->Instrument().Image().pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(Form->Instrument().Image().pixelColor(1919, 1079), QColor(0, 0, 0));

    Form->Screenshots().SkipVisit();
    // The last bell and the maximum are given values other than zero, so that the zeros checked
    // after the switch show that leaving clears them.
    Form->Bell().SetLastBell(3);
    Form->Readings().SetMaximum(4);
    Form->SwitchMode();
    ProcessEvents();
    EXPECT_FALSE(Form->Instrument().Showing());
    EXPECT_FALSE(Form->Screenshots().SavedThisVisit());
    EXPECT_EQ(Form->Bell().LastBell(), 0);
    EXPECT_EQ(Form->Readings().Maximum(), 0.0);
    EXPECT_TRUE(Form->Controls().Panel1->isVisible());
    EXPECT_TRUE(StatusBarOf(*Form)->isVisible());
    EXPECT_FALSE(Form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(Form->windowState() & Qt::WindowFullScreen);
    // Compares the outer position with the inner size, as Before was taken. A window put back
    // without allowing for its frame would be displaced here, even if its size were right.
    EXPECT_EQ(QRect(Form->x(), Form->y(), Form->width(), Form->height()), Before);
    EXPECT_TRUE(Form->Ports().Port().Active()) << "leaving does not close the port";
}

TEST_F(ScreenTest, AnyKeyOrClickSwitchesTheMode)
{
    // A modifier key on its own counts as a key too. The three inputs run in turn on the same
    // form, each starting from the instrument.
    const struct { const char* how; std::function<void()> act; } inputs[] = {
        {"shift key", [&] { TapKey(Form.get(), Qt::Key_Shift, Qt::ShiftModifier); }},
        {"letter key", [&] { TapKey(Form.get(), Qt::Key_Q, Qt::NoModifier, QStringLiteral("q")); }},
        {"click", [&] {
             // A button release is sent without a press before it, so the release alone must be
             // enough to leave.
             QMouseEvent e(QEvent::MouseButtonRelease, QPointF(700, 300), QPointF(700, 300), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Form.get(), &e);
         }},
    };
    Form->ShowInstrument();
    ProcessEvents();
    ASSERT_TRUE(Form->Instrument().Showing());
    for (const auto& input : inputs) {
        input.act();
        ProcessEvents();
        EXPECT_FALSE(Form->Instrument().Showing()) << input.how;
        // The input has left the instrument, so this switch enters it again and gives the next
        // input the same starting point.
        Form->SwitchMode();
        ProcessEvents();
        EXPECT_TRUE(Form->Instrument().Showing()) << input.how;
    }
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(ScreenTest, TheReleaseOfTheKeyThatEnteredDoesNotLeave)
{
    // Alt+I: the access key clicks the button while both keys are down; their releases
    // then reach the instrument window.
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(Form.get(), &alt);
    // Stands for the button's click. It runs after the press of Alt and before any release, which
    // is the order the access key produces.
    Form->SwitchMode();
    ProcessEvents();
    ASSERT_TRUE(Form->Instrument().Showing());
    // Neither key was pressed while the instrument was showing, so neither release may leave it.
    // Both are tried, because ignoring just the first would still let the second one through.
    for (int key : {int(Qt::Key_I), int(Qt::Key_Alt)}) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &release);
        ProcessEvents();
        EXPECT_TRUE(Form->Instrument().Showing()) << "the release of key " << key << " left the instrument";
    }
    // A fresh tap must still work: ignoring the two late releases may not leave the instrument
    // deaf to keys.
    TapKey(Form.get(), Qt::Key_Space);
    ProcessEvents();
    EXPECT_FALSE(Form->Instrument().Showing());
}

TEST_F(ScreenTest, LeavingGivesTheFocusBackToThePanel)
{
    // With the focus on the window itself the access keys (Alt+I ...) do nothing.
    Form->show();
    Form->activateWindow();
    Form->Controls().BtnResetMaxSpeed->setFocus();
    ProcessEvents();
    // The second trip shows that the focus is remembered and restored on each visit, not just on
    // the first one.
    for (int trip = 1; trip <= 2; ++trip) {
        Form->SwitchMode();
        ProcessEvents();
        ASSERT_TRUE(Form->Instrument().Showing());
        TapKey(Form.get(), Qt::Key_Space);
        ProcessEvents();
        ASSERT_FALSE(Form->Instrument().Showing());
        // The application's focus widget is asked for, not the form's. The form would name its
        // focus child even while it is inactive, whereas this also needs the window to be active,
        // as the access keys do.
        EXPECT_EQ(QApplication::focusWidget(), Form->Controls().BtnResetMaxSpeed) << "trip " << trip;
    }
}

TEST_F(ScreenTest, APortThatCannotOpenLeavesThePanelAsItWas)
{
    // Replaces the working device from the set-up with a path in the test folder where nothing
    // exists, so opening must fail.
    Form->Ports().Port().SetDeviceName(Folder.Path(QStringLiteral("no-such-port")));
    Form->Controls().BtnFullScreen->setEnabled(true);
    Form->Controls().BtnFullScreen->click();
    ProcessEvents();
    // Exactly one message: the failure may be neither silent nor reported twice.
    EXPECT_EQ(Errors.Messages.size(), 1);
    EXPECT_FALSE(Form->Instrument().Showing());
    EXPECT_TRUE(Form->Controls().Panel1->isVisible());
    EXPECT_TRUE(StatusBarOf(*Form)->isVisible());
    EXPECT_EQ(QRect(Form->x(), Form->y(), Form->width(), Form->height()), Before);
}

TEST_F(ScreenTest, EveryEntryRewritesTheColourChoice)
{
    // The repeated 2 matters: the second time the choice has not changed, yet entering must still
    // write it.
    for (int index : {6, 2, 2}) {
        Form->Controls().RGColors->SetItemIndex(index);
        // Written after the item is set, so a save made by changing the item cannot satisfy the
        // check. The 9 can then be replaced only by the entry itself.
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=9\r\n");
        Form->ShowInstrument();
        EXPECT_TRUE(Folder.Read(QStringLiteral("Kurslyn.ini")).contains("COLORINDEX=" + QByteArray::number(index)));
        EXPECT_TRUE(Form->Controls().MemoINI->Text().contains(QStringLiteral("COLORINDEX=%1").arg(index)));
        // Back to the panel, so that the next round is a real entry again.
        Form->ShowPanel();
    }
}

} // namespace
