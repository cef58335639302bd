#include "ui/window/form1.h"

#include "core/basis.h"
#include "core/options.h"
#include "platform/canvas.h"
#include "sources/comport.h"
#include "sources/receiver.h"
#include "platform/error_report.h"
#include "platform/inifile.h"
#include "platform/media_player.h"
#include "ui/bell/bell_player.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"
#include "ui/instrument/instrument_view.h"
#include "ui/instrument/stale_display.h"
#include "sources/baud_searcher.h"
#include "ui/settings/settings_store.h"
#include "ui/ports/port_control.h"
#include "ui/settings/instrument_chooser.h"
#include "ui/seamanship/seamanship.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <cfenv>
#include <functional>


namespace {

// The scrolling view that holds the panel.
QScrollArea* PanelView(const ControlPanel& panel) { return qobject_cast<QScrollArea*>(panel.parentWidget()->parentWidget()); }

} // namespace

TForm1::TForm1(FilePlaces places, ErrorReport& report, QWidget* parent)
    : QWidget(parent), FilePlacesOfRun(std::move(places)), Report(report), Shots(FilePlacesOfRun.ScreenshotFolder)
{
    BuildControls();
    WireEvents();
    WireBell();
    // While the instrument is shown, errors appear on it, not in a box over it.
    Report.SetRoute(this, [this](const QString& message) {
        if (!View->Showing()) return false;
        OldData->ShowMessage(message);
        return true;
    });
    Report.RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() { Report.RemoveRoute(this); }

void TForm1::BuildControls()
{
    ComPort = new TComPort(Report, this);
    ComPort->SetSettingsFolder(QFileInfo(FilePlacesOfRun.SettingsFile).path());
    ComPort->SetDeviceName(QStringLiteral("COM2"));
    Intake = new TReceiver(*ComPort, [this] { return OldData->Now(); }, this);
    OldData = new StaleDisplay(*ComPort, *Intake, Report, this);
    View = new InstrumentView(this);
    Baud = new BaudSearcher(*ComPort, Report, this);

    setWindowTitle(QStringLiteral("Form1"));
    setFont(CalibriFont(16));
    setAutoFillBackground(true);
    // Not a stop of Tab: the keyboard walks the panel's controls (the access keys do
    // nothing while the window itself holds the focus). The instrument takes the focus.
    setFocusPolicy(Qt::ClickFocus);
    resize(1252, 747);

    // The panel scrolls inside the window when the window is smaller than the panel
    // (a small screen); on a larger one the view has the panel's size and no scroll bars.
    auto* view = new QScrollArea(this);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    PanelWidget = new ControlPanel;
    view->setWidget(PanelWidget);
    // The view goes and comes with the panel (the instrument hides the panel).
    PanelWidget->installEventFilter(this);
    Controls().Memo1->ShowLog(&Intake->Log().Raw);
    Controls().Memo2->ShowLog(&Intake->Log().Filtered);
    ShipBell = new BellPlayer(Report, this);

    BuildStatus();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    Settings = new SettingsStore(FilePlacesOfRun, Report, this);
    connect(Settings, &SettingsStore::FileShown, this, [this](const QString& text) { Controls().MemoINI->SetText(text); });
    connect(Settings, &SettingsStore::NotSaved, StatusBar1, [this](const QString& notice) { StatusBar1->showMessage(notice); });
    PortChoice = new PortControl(*ComPort, *Baud, *PanelWidget, *Settings, *OldData, Report, this);
    OptionBoxes = new InstrumentChooser(*PanelWidget, *Settings, Report, this);
    Seaman = new SeamanshipKeeper(FilePlacesOfRun, *Settings, Report, this);
    Seaman->SetClocks([this] { return OldData->Now(); }, [] { return QDateTime::currentDateTimeUtc(); });
    connect(Seaman, &SeamanshipKeeper::Notice, StatusBar1, [this](const QString& text) { StatusBar1->showMessage(text); });
    connect(PortChoice, &PortControl::StatusShown, StatusBar1, [this](const QString& text) { StatusBar1->showMessage(text); });
    WireStaleDisplay();
    PortChoice->ShowBaudChoice();
}

// The status bar and the serial port.
void TForm1::BuildStatus()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setFont(CalibriFont(16));
    StatusBar1->setAttribute(Qt::WA_NoMousePropagation);
    StatusBar1->showMessage(QStringLiteral("SimpleText"));
}

void TForm1::WireEvents()
{
    // Each handler runs inside the error guard.
    const auto guarded = [this](void (TForm1::*handler)()) {
        return [this, handler] { Report.RunGuarded([&] { (this->*handler)(); }); };
    };
    const std::pair<QPushButton*, void (TForm1::*)()> buttons[] = {
        {Controls().BtnFullScreen, &TForm1::SwitchMode},          {Controls().BtnResetMaxSpeed, &TForm1::BtnResetMaxSpeedClick},
        {Controls().BtnTest360, &TForm1::BtnTest360Click},        {Controls().BtnSoundTest, &TForm1::BtnSoundTestClick},
        {Controls().BtnReadmeFile, &TForm1::BtnReadmeFileClick}, {Controls().BtnSeamanship, &TForm1::BtnSeamanshipClick},
    };
    for (const auto& [button, handler] : buttons) connect(button, &QPushButton::clicked, this, guarded(handler));

    // The bell box's handler runs on a click and whenever code changes its state.
    connect(Controls().CBSkibsUrAktivt, &QCheckBox::toggled, this, guarded(&TForm1::CBSkibsUrAktivtClick));

    // The panel follows the chosen scheme at once: dark as soon as a night scheme is chosen
    // (after the choice is stored: the chooser was wired first).
    connect(Controls().RGColors, &TRadioGroup::Clicked, this, guarded(&TForm1::ShowPanelScheme));
    // A speed scale chosen: the maximum starts again.
    connect(OptionBoxes, &InstrumentChooser::ScaleChosen, this, [this] { Values.SetMaximum(0.0); });

    connect(Intake, &TReceiver::Received, this, [this](const QString& received, const QList<TRmcFix>& taken) {
        Report.RunGuarded([&] { ComPortRxChar(received, taken); });
    });
    connect(PanelWidget, &ControlPanel::InstrumentAsked, this, guarded(&TForm1::SwitchMode));
    connect(PanelWidget, &ControlPanel::DimmerChosen, this,
            [this](int percent) { Seaman->ChooseNumber(SeamanshipNumber::Dimmer, percent); });
    // A choice that changes the picture is seen at once on the instrument.
    connect(Seaman, &SeamanshipKeeper::Changed, this, [this] {
        Panel().ShowSeamanship(Seaman->PanelLine(), Seaman->NoteWarns());
        Panel().ShowDimmer(Seaman->Options().Dimmer);
        Report.RunGuarded([&] { View->Showing() ? RedrawInstrument() : ShowPanelScheme(); });
    });
    // A control reached from the keyboard on a scrolled panel comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && Controls().Panel1->isAncestorOf(now)) PanelView(Panel())->ensureWidgetVisible(now);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Controls().Panel1 && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        PanelView(Panel())->setVisible(event->type() == QEvent::ShowToParent);
    return QWidget::eventFilter(watched, event);
}

namespace {

// The system's ports and the fixed network entries. None is chosen until one is picked, typed, restored or given on
// the command line: the component's default name "COM2" names no device here.
// The panel's size, centred horizontally a third down the primary screen; the place
// the instrument returns to. On a screen smaller than the panel the window takes the
// free part of the screen (without the desktop's bars) and the panel scrolls inside it.
void PlacePanel(TForm1& f)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QRect free = s ? s->availableGeometry() : screen;
    if (PanelWidth <= free.width() && PanelHeight <= free.height()) {
        f.resize(PanelWidth, PanelHeight);
        f.move((screen.width() - f.width()) / 2, (screen.height() - f.height()) / 3);
    } else {
        // The frame too, as far as the platform knows it before the window is shown
        // (a window manager tells its frame only once the window is on the screen).
        f.winId();
        const QMargins frame = f.windowHandle() ? f.windowHandle()->frameMargins() : QMargins();
        const QRect inner = free.marginsRemoved(frame);
        f.setGeometry(QRect(inner.topLeft(), QSize(qMin(PanelWidth, inner.width()), qMin(PanelHeight, inner.height()))));
        // Shown maximized, so that a window manager fits its frame into the screen too.
        f.setWindowState(f.windowState() | Qt::WindowMaximized);
    }
}

void ClearLogViews(TForm1& f)
{
    f.Controls().PBar1->setMinimum(0);
    f.Controls().PBar1->setMaximum(LogLineLimit);
    f.Panel().ClearLogs();
    f.Controls().Memo1->SetFontColor(ToQColor(clGreen));
    f.Controls().Memo2->SetFontColor(ToQColor(clMaroon));
}

// A build that takes screenshots says so on the random box, which it ticks.
void MarkScreenshotBuild(TForm1& f)
{
    f.Screenshots().SetNextNumber(1);
    f.Screenshots().NewVisit();
    f.Controls().CBRandom->setText(QStringLiteral(">>SCREENSHOTS<<"));
    QFont font = f.Controls().CBRandom->font();
    font.setBold(true);
    f.Controls().CBRandom->setFont(font);
    f.Controls().CBRandom->setChecked(true);
}

} // namespace

void TForm1::FormCreate()
{
    // Halves of reals converted to integers go to the even neighbour.
    std::fesetround(FE_TONEAREST);
    LoadLanguage();
    const QString language = Panel().Texts().Language;
    OldData->SetWords(ReadStaleWords(LanguageFile(), language));
    setWindowTitle(TitleText + QStringLiteral(" [") + language + QStringLiteral("]"));
    // The system's ports and the fixed network entries. None is chosen until one is picked, typed, restored or given on
    // the command line: the component's default name "COM2" names no device here.
    ComPort->SetDeviceName(QString());
    PortChoice->ListPortsSoon();
    AlignPanel();
    Values.Clear();
    Panel().ClearReadings();
    View->SetShowing(false);
    if (!FileUsable(Places().GuideFile, Places().GuideShipped)) Controls().BtnReadmeFile->hide();
    PlacePanel(*this);
    AlignPanel();
    PanelGeometry = QRect(pos(), size());
    ShowPanel();
    ClearLogViews(*this);
    // The first accepted sentence offers the instrument.
    Panel().OfferInstrument(false);
    // The panel tells the port's state until loading opens the stored port.
    PortChoice->ShowState();
    // A write cut short by a kill leaves a temporary beside the settings file; it goes first.
    Settings->RemoveLeftovers();
    // Before the stored port opens: the age at which its data counts as stale.
    Intake->SetStaleSeconds(Settings->StaleSeconds());
    // A network source tells its silence, and leaves a silent connection, by the same time.
    ComPort->SetStaleSeconds(Intake->Watchdog().ThresholdSeconds());
    // Last, as it may change what was set above: the stored port, options and colours.
    LoadSettings();
    if (ScreenshotMode) MarkScreenshotBuild(*this);
}

void TForm1::FormClose()
{
    // No setting to save: every choice was stored when it was made, and writing the
    // view back would undo what the user edited in the file by hand meanwhile. The trip
    // and the track are written up to the last fix.
    Seaman->Finish();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    Report.RunGuarded([this] { FormClose(); });
    event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    AlignPanel();
}

void TForm1::AlignPanel()
{
    constexpr int statusHeight = 27;
    StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
    QScrollArea* view = PanelView(Panel());
    view->setGeometry(0, 0, width(), height() - statusHeight);
    // The panel fills the view and is never smaller than at its design size.
    Controls().Panel1->resize(qMax(view->width(), PanelWidth), qMax(view->height(), PanelHeight - statusHeight));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    if (View->Showing()) {
        QPoint offset;
        View->Paint(redirected(&offset), event->region(), ShownColours().BG);
        return;
    }
    QWidget::paintEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    Report.RunGuarded([this] { Seaman->AlarmSounding() ? Seaman->ConfirmAlarm() : SwitchMode(); });
}

void TForm1::keyPressEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) KeysDown.insert(event->key());
    QWidget::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) return;
    // A key pressed before the mode changed, or in another window, does not switch it.
    if (!KeysDown.remove(event->key())) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The window sees key releases only while none of its controls holds the focus.
    QWidget* focus = QApplication::focusWidget();
    if (!View->Showing() && focus && focus != this && isAncestorOf(focus)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    Report.RunGuarded([this, key, mods] { FormKeyUp(key, mods); });
}
