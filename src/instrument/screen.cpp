// The two modes of the window: the control panel and the full-screen instrument,
// and the geometry of every instrument element, scaled from a design screen of
// 1368 x 770 units by the window width.
#include "app/form1.h"
#include "instrument/layout.h"

#include "basis/demo_basis.h"
#include "platform/canvas.h"
#include "platform/comport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

namespace {

constexpr long double GlyphPitch = 10.5L; // the step of a 6-unit stroke-font glyph

// Pixels per design unit, taken from the window width alone (hf, vf and their mean are
// kept as 64-bit reals), and a quarter of the height by which the window exceeds 16:9.
struct LayoutScale {
    long double H, V, Avg;
    int Off;
};

LayoutScale ScaleFor(int W, int H)
{
    const double hf = W / 1368.0L;
    const double vf = (W * 0.5625L) / 770;
    const double avg = (static_cast<long double>(hf) + vf) / 2;
    const int off = (H - RoundHalfEven(W * 0.5625L)) / 4; // truncates toward zero
    return {hf, vf, avg, off};
}

// The speed bar's width, which is also the left margin.
int BarWidth(const LayoutScale& s)
{
    return RoundHalfEven(100 * s.H);
}

QRect PrimaryScreenGeometry(const QWidget& w)
{
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->geometry();
    return QRect(QPoint(0, 0), w.size());
}

// Takes the border off or puts it back on the window as it stands. Hiding the window
// and showing it again (as a change of the widget's flags does) races with a window
// manager, which can then keep it full-screen or lose its place.
void SetFrameless(QWidget& window, bool frameless)
{
    const Qt::WindowFlags now = window.windowFlags();
    const Qt::WindowFlags wanted = frameless ? now | Qt::FramelessWindowHint : now & ~Qt::FramelessWindowHint;
    if (wanted == now) return;
    window.overrideWindowFlags(wanted);
    if (QWindow* native = window.windowHandle()) native->setFlags(wanted);
}

} // namespace

TCanvas& TForm1::WindowCanvas()
{
    if (!Canvas) Canvas = std::make_unique<TCanvas>();
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (FrameImage.size() != size) {
        Canvas->EndPaint();
        FrameImage = QImage(size, QImage::Format_RGB32);
        FrameImage.fill(ToQColor(BGcol));
    }
    if (Canvas->Target() != &FrameImage) Canvas->SetTarget(&FrameImage);
    return *Canvas;
}

void TForm1::BtnFullScreenClick(QObject*)
{
    MaxSpeed = 0;
    if (InstrumentScreen) {
        ShowTaskbar();
        LeaveInstrumentScreen();
        LastBellIndex = 0;
    } else {
        HideTaskbar();
        EnterInstrumentScreen();
    }
}

void TForm1::FormKeyUp(QObject* Sender, int, Qt::KeyboardModifiers)
{
    // Every key, a lone shift key too, switches the mode.
    BtnFullScreenClick(Sender);
}

void TForm1::EnterInstrumentScreen()
{
    StatusBar1->hide();
    // The panel's inner rectangle: it does not depend on the window manager's frame,
    // which is unknown again for a moment after the border comes back.
    const QRect panel = geometry();
    FLeft = panel.x();
    FTop = panel.y();
    FWidth = panel.width();
    FHeight = panel.height();
    try {
        ComPort->SetActive(true);
    } catch (...) {
        // The port cannot be opened: the error is shown and the panel stays as it was.
        StatusBar1->show();
        throw;
    }
    ShowPortState();
    InstrumentScreen = true;
    // The frame image paints every pixel: no background fill before each frame.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    Panel1->hide();
    HideTaskbar();

    // Borderless over the whole primary screen. The geometry is set first: without a
    // window manager a full-screen request alone leaves the window at its old size.
    const QRect screen = PrimaryScreenGeometry(*this);
    SetFrameless(*this, true);
    setGeometry(screen);
    showFullScreen();
    activateWindow();
    setFocus(Qt::OtherFocusReason);

    ApplyColorScheme();
    ComputeLayout();
    ClearInstrument();
    WindowCanvas().EndPaint();
    update();
}

void TForm1::LeaveInstrumentScreen()
{
    ScreenshotSaved = false;
    StatusBar1->show();
    if (Canvas) Canvas->EndPaint();
    if (windowState() & Qt::WindowFullScreen) setWindowState(windowState() & ~Qt::WindowFullScreen);
    SetFrameless(*this, false);
    // Back to the inner rectangle saved on entry: placing the outer frame instead moves
    // the panel by the border's size whenever the new border is not yet known. At
    // start-up the window already stands where the panel belongs.
    if (InstrumentScreen) setGeometry(FLeft, FTop, FWidth, FHeight);
    InstrumentScreen = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    Panel1->show();
    ShowTaskbar();
    // The window's colour is the panel's again: the frame image is no longer painted.
    update();
}

// There is no task bar window here: the full-screen instrument window covers the
// desktop's panels, and they come back when the window leaves full screen.
void TForm1::HideTaskbar() {}
void TForm1::ShowTaskbar() {}

void TForm1::ClearInstrument()
{
    TCanvas& c = WindowCanvas();
    c.SetBrushStyle(TBrushStyle::bsSolid);
    c.SetBrushColor(BGcol);
    c.SetPenWidth(0);
    c.SetPenColor(BGcol);
    c.Rectangle(0, 0, width(), height());
    if (ScreenshotMode && BGcol == clWhite) {
        c.SetBrushStyle(TBrushStyle::bsClear);
        c.SetPenWidth(6);
        c.SetPenColor(clGray);
        c.Rectangle(0, 0, width(), height());
    }
}

int SpeedFigurePlaces(int topSpeed)
{
    return topSpeed <= 10 ? 1 : 2;
}

int WholePlaces(const QString& speedText)
{
    const qsizetype point = speedText.indexOf(QLatin1Char('.'));
    return static_cast<int>(point < 0 ? speedText.size() : point);
}

SpeedFiguresGeometry SpeedFiguresLayout(int width, int height, int wholePlaces)
{
    const LayoutScale s = ScaleFor(width, height);
    const int bar = BarWidth(s), margin = BarWidth(s);
    if (wholePlaces <= 1)
        return {RoundHalfEven(1.33L * bar) + margin, margin + s.Off, RoundHalfEven(29 * s.H), RoundHalfEven(33 * s.V)};
    // 0.8 for two places exactly as written (doubling and halving are exact); more
    // places shrink so that together they are as wide as two.
    const long double shrink = 0.8L * 2 / wholePlaces;
    return {RoundHalfEven(1.1L * bar) + margin, RoundHalfEven(1.4L * margin) + s.Off, RoundHalfEven(29 * s.H * shrink),
            RoundHalfEven(33 * s.V * shrink)};
}

void TForm1::ComputeLayout()
{
    const LayoutScale s = ScaleFor(width(), height());
    const long double small = SmallCharSize;
    const long double h = s.H, v = s.V, a = s.Avg;
    const int off = s.Off;

    SBARb = BarWidth(s);
    SBARhsize = RoundHalfEven((small + 1) * h);
    SBARvsize = RoundHalfEven((small + 1) * v);
    LeftMargin = BarWidth(s);
    const SpeedFiguresGeometry sog = SpeedFiguresLayout(width(), height(), SpeedFigurePlaces(TopSpeedLimit));
    SOGx = sog.X, SOGy = sog.Y, SOGhsize = sog.HSize, SOGvsize = sog.VSize;
    COGx = RoundHalfEven(840 * h);
    COGy = RoundHalfEven(590 * v) + off;
    COGhsize = RoundHalfEven(12 * h);
    COGvsize = RoundHalfEven(14 * v);
    DIRx = RoundHalfEven(3.1L * GlyphPitch * COGhsize) + COGx;
    DIRy = RoundHalfEven(0.98L * COGy) + off;
    DIRhsize = RoundHalfEven(small * h);
    DIRvsize = RoundHalfEven(small * v);
    OPPx = DIRx;
    OPPy = 20 * DIRhsize + DIRy + off;
    OPPhsize = RoundHalfEven(small * h);
    OPPvsize = RoundHalfEven(small * v);
    COMPx = RoundHalfEven((1368 - 282) * h);
    COMPy = RoundHalfEven(282 * v) + off;
    COMPa = RoundHalfEven(230 * a);
    COMPr = RoundHalfEven(220 * a);
    COMPpw = RoundHalfEven(5 * a);
    POShsize = RoundHalfEven(small * h);
    POSvsize = RoundHalfEven(small * v);
    POSx = RoundHalfEven(0.8L * SBARb) + LeftMargin;
    POSy1 = COGy - 14 * POSvsize + off;
    POSy2 = POSy1 + 18 * POSvsize;
    POSy3 = POSy2 + 21 * POSvsize;
}
