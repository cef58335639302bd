// The panel on a screen smaller than itself (a 7-inch 1024 x 600 display): the window
// stays inside the screen and the panel scrolls inside the window, so every control can
// be reached, from the keyboard too.
#include "support/gps_receiver.h"
#include "support/instrument_support.h"
#include "support/shown_panel.h"
#include "support/test_support.h"

#include "sources/comport.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

namespace {

// This binary runs on a 1024 x 600 screen.
const bool ScreenSet = UseOffscreenScreen(1024, 600);

class SmallScreen : public ShownPanelTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenSet);
        ShownPanelTest::SetUp();
    }
    QScrollArea* View() const { return qobject_cast<QScrollArea*>(Form->Controls().Panel1->parentWidget()->parentWidget()); }
    // The part of the panel the view shows now, in the panel's coordinates.
    QRect Shown() const
    {
        const QWidget* viewport = View()->viewport();
        return QRect(Form->Controls().Panel1->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    }
    QList<QWidget*> Controls() const
    {
        TForm1& f = *Form;
        return {f.Controls().Label1, f.Controls().Label11, f.Controls().Label2, f.Controls().Label3, f.Controls().BtnFullScreen, f.Controls().CBRandom, f.Controls().BtnStartStop, f.Controls().BtnResetMaxSpeed,
                f.Controls().BtnTest360, f.Controls().PBar1, f.Controls().Memo1Lb, f.Controls().Memo1, f.Controls().Memo2Lb, f.Controls().Memo2, f.Controls().ComboBoxPorts, f.Controls().BtnRefreshCOM,
                f.Controls().CBSkibsUrAktivt, f.Controls().BtnSoundTest, f.Controls().MemoINI, f.Controls().RGNorthIndicator, f.Controls().RGCompassUp, f.Controls().RGColors,
                f.Controls().RGDirections, f.Controls().LbLocal, f.Controls().RGTopSpeedLimit, f.Controls().RGSpeedUnit, f.Controls().BtnReadmeFile};
    }
};

TEST_F(SmallScreen, TheWindowStaysInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_EQ(screen.size(), QSize(1024, 600));
    // The window with its frame, and so its title, its status bar and every edge.
    const QRect frame = Form->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(Form->width(), screen.width() - 8);
    EXPECT_GE(Form->height(), screen.height() - 8);
    EXPECT_EQ(Form->PanelPlace(), QRect(Form->pos(), Form->size()));
    // A window manager, which tells its frame only once the window is shown, fits it.
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
}

TEST_F(SmallScreen, ThePanelKeepsItsLayoutAndScrollsOverAllOfIt)
{
    EXPECT_EQ(Form->Controls().Panel1->size(), QSize(PanelWidth, PanelHeight - StatusBarOf(*Form)->height()));
    EXPECT_EQ(Form->Controls().BtnReadmeFile->geometry(), QRect(952, 592, 183, 40));
    const QWidget* viewport = View()->viewport();
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), Form->Controls().Panel1->width() - viewport->width());
    EXPECT_EQ(View()->verticalScrollBar()->maximum(), Form->Controls().Panel1->height() - viewport->height());
    // Every control lies within the panel the bars scroll over.
    for (QWidget* w : Controls()) EXPECT_TRUE(Form->Controls().Panel1->rect().contains(w->geometry())) << w->objectName().toStdString();
}

// Walking the panel with Tab brings every control that takes the focus into view.
TEST_F(SmallScreen, EveryControlReachedWithTabComesIntoView)
{
    QSet<QWidget*> seen;
    Form->Controls().CBRandom->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 60; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* control = focus;
        while (control->parentWidget() != Form->Controls().Panel1 && control->parentWidget()) control = control->parentWidget();
        if (control->parentWidget() == Form->Controls().Panel1) {
            seen.insert(control);
            // Its top left corner and enough of it to be seen and used (a log higher than
            // the view shows the part with its cursor, at the top).
            const QRect place(focus->mapTo(Form->Controls().Panel1, QPoint(0, 0)), focus->size());
            const QRect seenPart = Shown() & place;
            EXPECT_TRUE(Shown().contains(place.topLeft()) && seenPart.width() >= qMin(place.width(), 100) &&
                        seenPart.height() >= qMin(place.height(), 100))
                << "step " << step << ": " << focus->metaObject()->className() << " at " << place.x() << "," << place.y();
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : {static_cast<QWidget*>(Form->Controls().BtnReadmeFile), static_cast<QWidget*>(Form->Controls().RGSpeedUnit),
                       static_cast<QWidget*>(Form->Controls().BtnFullScreen), static_cast<QWidget*>(Form->Controls().MemoINI)})
        EXPECT_TRUE(seen.contains(w)) << w->metaObject()->className();
}

TEST_F(SmallScreen, TheInstrumentCoversTheScreenAndThePanelComesBack)
{
    GpsReceiver receiver;
    ASSERT_TRUE(receiver.Attach(*Form, Errors.Report));
    const QRect panel = Form->geometry();
    // The access key presses the button, which clicks when it comes up a moment later.
    QTest::keyClick(Form->Controls().BtnResetMaxSpeed, Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->Instrument().Showing(); }, 5000));
    EXPECT_EQ(Form->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(View()->isVisible()) << "the panel's view would hide the instrument";
    QTest::keyClick(Form.get(), Qt::Key_Space);
    ProcessEvents();
    EXPECT_FALSE(Form->Instrument().Showing());
    EXPECT_TRUE(View()->isVisible());
    EXPECT_TRUE(Form->Controls().Panel1->isVisible());
    EXPECT_EQ(Form->geometry(), panel);
    Form->Ports().Port().SetActive(false);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace
