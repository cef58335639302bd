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
    QScrollArea* View() const { return qobject_cast<QScrollArea*>(Form->Panel1->parentWidget()->parentWidget()); }
    // The part of the panel the view shows now, in the panel's coordinates.
    QRect Shown() const
    {
        const QWidget* viewport = View()->viewport();
        return QRect(Form->Panel1->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    }
    QList<QWidget*> Controls() const
    {
        TForm1& f = *Form;
        return {f.Label1, f.Label11, f.Label2, f.Label3, f.BtnFullScreen, f.CBRandom, f.BtnStartStop, f.BtnResetMaxSpeed,
                f.BtnTest360, f.PBar1, f.Memo1Lb, f.Memo1, f.Memo2Lb, f.Memo2, f.ComboBoxPorts, f.BtnRefreshCOM,
                f.CBSkibsUrAktivt, f.BtnSoundTest, f.MemoINI, f.RGNorthIndicator, f.RGCompassUp, f.RGColors,
                f.RGDirections, f.LbLocal, f.RGTopSpeedLimit, f.RGSpeedUnit, f.BtnReadmeFile};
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
    EXPECT_EQ(QRect(Form->FLeft, Form->FTop, Form->FWidth, Form->FHeight), QRect(Form->pos(), Form->size()));
    // A window manager, which tells its frame only once the window is shown, fits it.
    EXPECT_TRUE(Form->windowState() & Qt::WindowMaximized);
}

TEST_F(SmallScreen, ThePanelKeepsItsLayoutAndScrollsOverAllOfIt)
{
    EXPECT_EQ(Form->Panel1->size(), QSize(PanelWidth, PanelHeight - Form->StatusBar1->height()));
    EXPECT_EQ(Form->BtnReadmeFile->geometry(), QRect(952, 592, 183, 40));
    const QWidget* viewport = View()->viewport();
    EXPECT_EQ(View()->horizontalScrollBar()->maximum(), Form->Panel1->width() - viewport->width());
    EXPECT_EQ(View()->verticalScrollBar()->maximum(), Form->Panel1->height() - viewport->height());
    // Every control lies within the panel the bars scroll over.
    for (QWidget* w : Controls()) EXPECT_TRUE(Form->Panel1->rect().contains(w->geometry())) << w->objectName().toStdString();
}

// Walking the panel with Tab brings every control that takes the focus into view.
TEST_F(SmallScreen, EveryControlReachedWithTabComesIntoView)
{
    QSet<QWidget*> seen;
    Form->CBRandom->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 60; ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QWidget* control = focus;
        while (control->parentWidget() != Form->Panel1 && control->parentWidget()) control = control->parentWidget();
        if (control->parentWidget() == Form->Panel1) {
            seen.insert(control);
            // Its top left corner and enough of it to be seen and used (a log higher than
            // the view shows the part with its cursor, at the top).
            const QRect place(focus->mapTo(Form->Panel1, QPoint(0, 0)), focus->size());
            const QRect seenPart = Shown() & place;
            EXPECT_TRUE(Shown().contains(place.topLeft()) && seenPart.width() >= qMin(place.width(), 100) &&
                        seenPart.height() >= qMin(place.height(), 100))
                << "step " << step << ": " << focus->metaObject()->className() << " at " << place.x() << "," << place.y();
        }
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    for (QWidget* w : {static_cast<QWidget*>(Form->BtnReadmeFile), static_cast<QWidget*>(Form->RGSpeedUnit),
                       static_cast<QWidget*>(Form->BtnFullScreen), static_cast<QWidget*>(Form->MemoINI)})
        EXPECT_TRUE(seen.contains(w)) << w->metaObject()->className();
}

TEST_F(SmallScreen, TheInstrumentCoversTheScreenAndThePanelComesBack)
{
    GpsReceiver receiver;
    ASSERT_TRUE(receiver.Attach(*Form, Errors.Report));
    const QRect panel = Form->geometry();
    // The access key presses the button, which clicks when it comes up a moment later.
    QTest::keyClick(Form->BtnResetMaxSpeed, Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form->InstrumentScreen; }, 5000));
    EXPECT_EQ(Form->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(View()->isVisible()) << "the panel's view would hide the instrument";
    QTest::keyClick(Form.get(), Qt::Key_Space);
    ProcessEvents();
    EXPECT_FALSE(Form->InstrumentScreen);
    EXPECT_TRUE(View()->isVisible());
    EXPECT_TRUE(Form->Panel1->isVisible());
    EXPECT_EQ(Form->geometry(), panel);
    Form->ComPort->SetActive(false);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace
