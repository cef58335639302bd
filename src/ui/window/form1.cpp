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
#include "sources/baud_searcher.h"
#include "ui/settings/places.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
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

QFont CalibriFont(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("Calibri"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The scrolling view that holds the panel.
QScrollArea* PanelView(const TForm1& f) { return qobject_cast<QScrollArea*>(f.Panel1->parentWidget()->parentWidget()); }

template <class W>
W* Place(W* w, int x, int y, int width, int height)
{
    w->setGeometry(x, y, width, height);
    return w;
}

// The picture of the GPS image: a satellite over a small dish, 64 x 64 pixels.
QPixmap GpsPicture()
{
    QPixmap pm(64, 64);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(20, 60, 120), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(120, 170, 230));
    p.save();
    p.translate(32, 24);
    p.rotate(-35);
    p.drawRect(-22, -6, 14, 12);
    p.drawRect(8, -6, 14, 12);
    p.setBrush(QColor(230, 200, 60));
    p.drawRect(-7, -8, 14, 16);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 40, 40), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(14, 38, 16, 16), 200 * 16, 100 * 16);
    p.drawArc(QRectF(6, 30, 32, 32), 200 * 16, 100 * 16);
    return pm;
}

// Keys for the controls whose captions (from the language file) carry no access key;
// they hold in every language. The option groups are numbered as they stand on the
// panel. Shortcuts of the panel are silent while the instrument hides it.
void AddPanelKeys(TForm1& f)
{
    const auto key = [&f](QKeySequence sequence, std::function<void()> action) {
        QObject::connect(new QShortcut(sequence, f.Panel1), &QShortcut::activated, &f, action);
    };
    const auto press = [](QPushButton* b) {
        return [b] {
            if (!b->isHidden() && b->isEnabled()) b->click();
        };
    };
    key(Qt::Key_F1, press(f.BtnReadmeFile));
    key(Qt::Key_F2, [&f] {
        f.ComboBoxPorts->setFocus(Qt::ShortcutFocusReason);
        f.ComboBoxPorts->lineEdit()->selectAll();
    });
    key(Qt::Key_F3, [&f] { f.ComboBoxBaud->setFocus(Qt::ShortcutFocusReason); });
    key(Qt::Key_F5, press(f.BtnRefreshCOM));
    TRadioGroup* const groups[] = {f.RGNorthIndicator, f.RGCompassUp, f.RGColors,
                                   f.RGDirections, f.RGTopSpeedLimit, f.RGSpeedUnit};
    for (int i = 0; i < 6; ++i) {
        TRadioGroup* g = groups[i];
        key(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_1 + i)), [g] { g->setFocus(Qt::ShortcutFocusReason); });
    }
}

} // namespace

TForm1::TForm1(FilePlaces places, ErrorReport& report, QWidget* parent)
    : QWidget(parent), FilePlacesOfRun(std::move(places)), Report(report)
{
    BuildControls();
    WireEvents();
    WireBell();
    // While the instrument is shown, errors appear on it, not in a box over it.
    Report.SetRoute(this, [this](const QString& message) {
        if (!InstrumentScreen) return false;
        ShowInstrumentMessage(message);
        return true;
    });
    Report.RunGuarded([this] { FormCreate(); });
}

TForm1::~TForm1() { Report.RemoveRoute(this); }

void TForm1::BuildControls()
{
    ComPort = new TComPort(Report, this);
    ComPort->SetDeviceName(QStringLiteral("COM2"));
    Intake = new TReceiver(*ComPort, [this] { return Now(); }, this);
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
    Panel1 = Place(new QWidget, 19, 21, 1158, 660);
    Panel1->setAttribute(Qt::WA_NoMousePropagation); // clicks on the panel are not window clicks
    view->setWidget(Panel1);
    // The view goes and comes with the panel (the instrument hides the panel).
    Panel1->installEventFilter(this);

    BuildReadings();
    BuildLogs();
    BuildPortAndBell();
    BuildOptions();
    BuildStatus();
    BuildStaleWatch();
    NameControls();
}

// Every control by a name that tests and accessibility tools find it by.
void TForm1::NameControls()
{
    const std::pair<QObject*, const char*> named[] = {
        {Panel1, "Panel1"}, {Label1, "Label1"}, {Label11, "Label11"}, {Label2, "Label2"}, {Label3, "Label3"},
        {GPSImg, "GPSImg"}, {BtnFullScreen, "BtnFullScreen"}, {CBRandom, "CBRandom"},
        {BtnStartStop, "BtnStartStop"}, {BtnResetMaxSpeed, "BtnResetMaxSpeed"}, {BtnTest360, "BtnTest360"},
        {PBar1, "PBar1"}, {Memo1Lb, "Memo1Lb"}, {Memo1, "Memo1"}, {Memo2Lb, "Memo2Lb"}, {Memo2, "Memo2"},
        {ComboBoxPorts, "ComboBoxPorts"}, {BtnRefreshCOM, "BtnRefreshCOM"}, {ComboBoxBaud, "ComboBoxBaud"},
        {CBSkibsUrAktivt, "CBSkibsUrAktivt"}, {BtnSoundTest, "BtnSoundTest"}, {MemoINI, "MemoINI"},
        {RGNorthIndicator, "RGNorthIndicator"}, {RGCompassUp, "RGCompassUp"}, {RGColors, "RGColors"},
        {RGDirections, "RGDirections"}, {LbLocal, "LbLocal"}, {RGTopSpeedLimit, "RGTopSpeedLimit"},
        {RGSpeedUnit, "RGSpeedUnit"}, {BtnReadmeFile, "BtnReadmeFile"}, {StatusBar1, "StatusBar1"}, {LbStale, "LbStale"},
    };
    for (const auto& [control, name] : named) control->setObjectName(QLatin1String(name));
}

// The speed, maximum, course and mode labels, the GPS image and the buttons beside them.
void TForm1::BuildReadings()
{
    auto bigLabel = [this](const QString& text, int x, int y, int w, int h) {
        auto* l = Place(new QLabel(text, Panel1), x, y, w, h);
        l->setFont(CalibriFont(32, true));
        return l;
    };
    Label1 = bigLabel(QStringLiteral("Label1"), 24, 10, 87, 39);
    Label11 = bigLabel(QStringLiteral("Label11"), 24, 55, 103, 39);
    Label2 = bigLabel(QStringLiteral("Label2"), 24, 100, 87, 39);
    Label3 = bigLabel(QStringLiteral("Label3"), 133, 100, 87, 39);
    for (QLabel* l : {Label1, Label11, Label2, Label3}) l->setMinimumWidth(l->width()), l->adjustSize();
    for (QLabel* l : {Label1, Label11, Label2, Label3}) l->resize(qMax(l->width(), 87), 39);

    GPSImg = Place(new QLabel(Panel1), 174, 13, 64, 64);
    GPSImg->setPixmap(GpsPicture());
    GPSImg->setCursor(Qt::PointingHandCursor);
    GPSImg->hide();

    BtnFullScreen = Place(new QPushButton(QStringLiteral("Show &Instrument"), Panel1), 256, 13, 153, 96);
    BtnFullScreen->setFont(CalibriFont(21, true));
    BtnFullScreen->setDefault(true);
    BtnFullScreen->setEnabled(false);

    CBRandom = Place(new QCheckBox(QStringLiteral("&Random SOG/COG"), Panel1), 256, 121, 153, 33);

    BtnStartStop = Place(new QPushButton(QStringLiteral("&Stop GPS"), Panel1), 423, 13, 130, 45);
    BtnResetMaxSpeed = Place(new QPushButton(QStringLiteral("Reset &MAX speed"), Panel1), 423, 64, 130, 45);
    BtnTest360 = Place(new QPushButton(QStringLiteral("&Test (0-360)"), Panel1), 423, 115, 130, 45);
    BtnTest360->setFont(CalibriFont(16, true));
}

// The raw and filtered logs with their counts and progress bar, and the hidden text
// the language file is read through.
void TForm1::BuildLogs()
{
    PBar1 = Place(new QProgressBar(Panel1), 16, 169, 537, 17);
    PBar1->setTextVisible(false);

    Memo1Lb = Place(new QLabel(QStringLiteral("Memo1Lb"), Panel1), 16, 144, 200, 19);
    Memo1 = Place(new TMemo(Panel1), 16, 192, 537, 201);
    Memo1->ShowLog(&Intake->Log().Raw);
    Memo1->SetText(QStringLiteral("Memo1"));
    Memo2Lb = Place(new QLabel(QStringLiteral("Memo2Lb"), Panel1), 16, 399, 300, 19);
    Memo2 = Place(new TMemo(Panel1), 16, 424, 537, 209);
    Memo2->ShowLog(&Intake->Log().Filtered);
    Memo2->SetText(QStringLiteral("Memo2"));
    for (TMemo* m : {Memo1, Memo2}) {
        m->setTabChangesFocus(true); // the keyboard walks on past the logs
        m->setFont(CalibriFont(15, true));
        m->setReadOnly(true);
        m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
}

// The port box, the ship's bell and the view of the settings file.
void TForm1::BuildPortAndBell()
{
    ComboBoxPorts = Place(new QComboBox(Panel1), 575, 13, 163, 27);
    ComboBoxPorts->setEditable(true);
    ComboBoxPorts->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxPorts->setEditText(QStringLiteral("Select COM port"));
    BtnRefreshCOM = Place(new QPushButton(QStringLiteral("Update COM port list"), Panel1), 574, 46, 164, 27);
    ComboBoxBaud = Place(new QComboBox(Panel1), 575, 77, 163, 26);
    for (const int rate : BaudRates) ComboBoxBaud->addItem(QStringLiteral("%1 baud").arg(rate), rate);
    ComboBoxBaud->addItem(Texts.BaudAutomatic, AutomaticBaud);
    ComboBoxBaud->setCurrentIndex(ComboBoxBaud->findData(Baud->Choice()));
    CBSkibsUrAktivt = Place(new QCheckBox(QStringLiteral("ShipBell &ENABLED"), Panel1), 577, 107, 152, 25);
    BtnSoundTest = Place(new QPushButton(QStringLiteral("Test ShipBell (.wav)"), Panel1), 575, 141, 164, 27);

    MemoINI = Place(new TMemo(Panel1), 575, 192, 354, 441);
    MemoINI->SetText(QStringLiteral("MemoINI"));
    MemoINI->setFont(CalibriFont(15, true));
    MemoINI->setReadOnly(true);
    MemoINI->setTabChangesFocus(true);
    MemoINI->setFrameShape(QFrame::NoFrame);
    MemoINI->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    {
        QPalette p = MemoINI->palette();
        p.setColor(QPalette::Base, ToQColor(cl3DLight));
        MemoINI->setPalette(p);
    }

    ShipBell = new BellPlayer(Report, this);
}

// The option groups on the right and the README button.
void TForm1::BuildOptions()
{
    auto group = [this](const QString& caption, const QStringList& items, int x, int y, int w, int h) {
        auto* g = Place(new TRadioGroup(caption, items, Panel1), x, y, w, h);
        g->setAutoFillBackground(true);
        QPalette p = g->palette();
        p.setColor(QPalette::Window, ToQColor(cl3DLight));
        g->setPalette(p);
        g->SetItemIndex(0);
        return g;
    };
    RGNorthIndicator = group(QStringLiteral("North indicator:"), {QStringLiteral("Arrow"), QStringLiteral("Needle")}, 786, 13, 143, 73);
    RGCompassUp = group(QStringLiteral("Compass:"), {QStringLiteral("North UP"), QStringLiteral("Ship course UP")}, 786, 97, 143, 73);
    RGColors = group(QStringLiteral("Instrument colors BG/FG:"),
                     {QStringLiteral("Day White/Colors"), QStringLiteral("Day White/Greytones"), QStringLiteral("Day White/Black"),
                      QStringLiteral("Day Black/Colors"), QStringLiteral("Day Black/Greytones"), QStringLiteral("Day Black/White"),
                      QStringLiteral("Night Black/Red"), QStringLiteral("Night Black/Green"), QStringLiteral("Night Black/Blue"),
                      QStringLiteral("Night Black/Pink"), QStringLiteral("Custom colors")},
                     952, 13, 183, 284);
    RGDirections = group(QStringLiteral("Directions:"), {QStringLiteral("English (NESW)"), QStringLiteral("Local")}, 952, 303, 183, 64);
    LbLocal = Place(new QLabel(QStringLiteral("LbLocal"), Panel1), 952, 372, 200, 19);
    RGTopSpeedLimit = group(QStringLiteral("TopSpeed limit:"), {QStringLiteral("10 knots"), QStringLiteral("20 knots"), QStringLiteral("80 knots")}, 952, 400, 183, 90);
    RGSpeedUnit = group(QStringLiteral("Speed unit:"), {QStringLiteral("Knots"), QStringLiteral("Kmh"), QStringLiteral("Mph")}, 952, 496, 185, 90);
    BtnReadmeFile = Place(new QPushButton(QStringLiteral("&Open README pdf"), Panel1), 952, 592, 183, 40);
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
        {BtnFullScreen, &TForm1::BtnFullScreenClick}, {BtnStartStop, &TForm1::BtnStartStopClick},
        {BtnResetMaxSpeed, &TForm1::BtnResetMaxSpeedClick}, {BtnTest360, &TForm1::BtnTest360Click},
        {BtnRefreshCOM, &TForm1::BtnRefreshCOMClick}, {BtnSoundTest, &TForm1::BtnSoundTestClick},
        {BtnReadmeFile, &TForm1::BtnReadmeFileClick},
    };
    for (const auto& [button, handler] : buttons) connect(button, &QPushButton::clicked, this, guarded(handler));

    // The bell box's handler runs on a click and whenever code changes its state.
    connect(CBSkibsUrAktivt, &QCheckBox::toggled, this, guarded(&TForm1::CBSkibsUrAktivtClick));

    // A pick from the list opens its port at once; typed text only when Enter confirms it,
    // so that a half-typed name never stops the running port. Text set by code opens nothing.
    connect(ComboBoxPorts, &QComboBox::activated, this, guarded(&TForm1::ComboBoxPortsChange));
    connect(ComboBoxPorts->lineEdit(), &QLineEdit::returnPressed, this, guarded(&TForm1::ComboBoxPortsChange));
    WatchPortTyping();
    // Only a user's pick stores a rate; loading the settings selects one from code.
    connect(ComboBoxBaud, &QComboBox::activated, this, guarded(&TForm1::ComboBoxBaudChange));
    // The search's rates and its end are shown; a rate found is stored for the next start.
    connect(Baud, &BaudSearcher::RateChanged, this, &TForm1::ShowPortState);
    connect(Baud, &BaudSearcher::RateFound, this,
            [this](int rate) { StoreSetting([rate](const QString& file) { WriteFoundBaud(file, rate); }); });

    // The panel follows the chosen scheme at once: dark as soon as a night scheme is chosen.
    const std::pair<TRadioGroup*, void (TForm1::*)()> groups[] = {
        {RGColors, &TForm1::RGColorsClick},         {RGColors, &TForm1::ShowPanelScheme},
        {RGCompassUp, &TForm1::RGCompassUpClick},   {RGNorthIndicator, &TForm1::RGNorthIndicatorClick},
        {RGDirections, &TForm1::RGDirectionsClick}, {RGSpeedUnit, &TForm1::RGSpeedUnitClick},
        {RGTopSpeedLimit, &TForm1::RGTopSpeedLimitClick},
    };
    for (const auto& [group, handler] : groups) connect(group, &TRadioGroup::Clicked, this, guarded(handler));

    connect(Intake, &TReceiver::Received, this, [this](const QString& received, const QList<TRmcFix>& taken) {
        Report.RunGuarded([&] { ComPortRxChar(received, taken); });
    });
    WatchPortLoss();
    GPSImg->installEventFilter(this);
    AddPanelKeys(*this);
    // A control reached from the keyboard on a scrolled panel comes into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && Panel1->isAncestorOf(now)) PanelView(*this)->ensureWidgetVisible(now);
    });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel1 && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        PanelView(*this)->setVisible(event->type() == QEvent::ShowToParent);
    if (watched == GPSImg && event->type() == QEvent::MouseButtonRelease) {
        Report.RunGuarded([this] { BtnFullScreenClick(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

// The system's ports and the fixed network entries. None is chosen until one is picked, typed, restored or given on
// the command line: the component's default name "COM2" names no device here.
void ListPorts(TForm1& f)
{
    f.ComPort->SetDeviceName(QString());
    f.BtnRefreshCOMClick();
}

void ClearReadings(TForm1& f)
{
    f.MaxSpeed = 0.0;
    f.SmallCharSize = 4.2;
    f.Shown.reset();
    for (QLabel* l : {f.Label1, f.Label11, f.Label2, f.Label3}) l->setText(QString());
    f.InstrumentScreen = false;
}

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
    f.AlignPanel();
    f.FLeft = f.x();
    f.FTop = f.y();
    f.FWidth = f.width();
    f.FHeight = f.height();
    f.LeaveInstrumentScreen();
}

void ClearLogViews(TForm1& f)
{
    f.PBar1->setMinimum(0);
    f.PBar1->setMaximum(LogLineLimit);
    f.Memo1->Clear();
    f.Memo2->Clear();
    f.ShowLogCounts();
    f.Memo1->SetFontColor(ToQColor(clGreen));
    f.Memo2->SetFontColor(ToQColor(clMaroon));
}

// A build that takes screenshots says so on the random box, which it ticks.
void MarkScreenshotBuild(TForm1& f)
{
    f.NextScreenshotBmpNumber = 1;
    f.ScreenshotSaved = false;
    f.CBRandom->setText(QStringLiteral(">>SCREENSHOTS<<"));
    QFont font = f.CBRandom->font();
    font.setBold(true);
    f.CBRandom->setFont(font);
    f.CBRandom->setChecked(true);
}

} // namespace

void TForm1::FormCreate()
{
    // Halves of reals converted to integers go to the even neighbour.
    std::fesetround(FE_TONEAREST);
    LoadLanguage();
    LangStaleWords = ReadStaleWords(LanguageFile(), Texts.Language);
    setWindowTitle(TitleText + QStringLiteral(" [") + Texts.Language + QStringLiteral("]"));
    ListPorts(*this);
    AlignPanel();
    ClearReadings(*this);
    if (!FileUsable(Places().GuideFile, Places().GuideShipped)) BtnReadmeFile->hide();
    PlacePanel(*this);
    ClearLogViews(*this);
    // The first accepted sentence offers the instrument.
    BtnFullScreen->setEnabled(false);
    BtnTest360->setEnabled(false);
    GPSImg->hide();
    // The panel tells the port's state until loading opens the stored port.
    ShowPortState();
    // A write cut short by a kill leaves a temporary beside the settings file; it goes first.
    RemoveStaleSaveTemporaries(SettingsFile());
    // Before the stored port opens: the age at which its data counts as stale.
    Intake->Watchdog().SetThreshold(ReadStaleSeconds(SettingsFile()));
    // A network source tells its silence, and leaves a silent connection, by the same time.
    ComPort->SetStaleSeconds(Intake->Watchdog().ThresholdSeconds());
    // Last, as it may change what was set above: the stored port, options and colours.
    LoadSettings();
    if (ScreenshotMode) MarkScreenshotBuild(*this);
}

void TForm1::FormClose()
{
    // Nothing to save: every choice was stored when it was made, and writing the view
    // back would undo what the user edited in the file by hand meanwhile. The handler
    // stays, as the window's close runs it.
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
    QScrollArea* view = PanelView(*this);
    view->setGeometry(0, 0, width(), height() - statusHeight);
    // The panel fills the view and is never smaller than at its design size.
    Panel1->resize(qMax(view->width(), PanelWidth), qMax(view->height(), PanelHeight - statusHeight));
}

void TForm1::paintEvent(QPaintEvent* event)
{
    if (InstrumentScreen) {
        QPainter p(this);
        View->Paint(p, event->region(), Colours.BG);
        return;
    }
    QWidget::paintEvent(event);
}

void TForm1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) Report.RunGuarded([this] { BtnFullScreenClick(); });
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
    if (!InstrumentScreen && focus && focus != this && isAncestorOf(focus)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    Report.RunGuarded([this, key, mods] { FormKeyUp(key, mods); });
}
