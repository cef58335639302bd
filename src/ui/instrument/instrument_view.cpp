#include "ui/instrument/instrument_view.h"

#include "core/frame.h"
#include "platform/canvas.h"

#include <QBackingStore>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace {
// The serial number of an image's pixels: the upper half of its cache key, which
// painting into the image leaves as it is.
qint64 SerialOf(const QImage& image) { return image.cacheKey() >> 32; }

// The window's backing store as an image of 32-bit pixels, one to a screen pixel, of
// any size; none where it is something else or not made yet.
QImage* BackingImage(const QWidget& window)
{
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image) return nullptr;
    auto* image = static_cast<QImage*>(device);
    return image->depth() == 32 && image->devicePixelRatio() == 1.0 ? image : nullptr;
}
} // namespace

InstrumentView::InstrumentView(QWidget* window) : QObject(window), Window(window) {}

InstrumentView::~InstrumentView() = default;

QImage* InstrumentView::ScreenImage() const
{
    QImage* image = BackingImage(*Window);
    return image && image->size() == Window->size() ? image : nullptr;
}

bool InstrumentView::Resizing() const
{
    const QImage* image = BackingImage(*Window);
    return image && Window->isVisible() && image->size() != Window->size();
}

bool InstrumentView::Holds(const QImage* image) const
{
    return image && image == DrawnInto && SerialOf(*image) == DrawnSerial;
}

void InstrumentView::Drew(const QImage* image)
{
    DrawnInto = image;
    DrawnSerial = image ? SerialOf(*image) : 0;
}

TCanvas& InstrumentView::Canvas(TColor background)
{
    if (!Painter) Painter = std::make_unique<TCanvas>(nullptr, &Frames.GlyphPictures());
    QImage* target = ScreenImage();
    if (target) {
        // The picture is on the screen's image now: the view's own is not kept.
        if (!Frame.isNull()) {
            Painter->EndPaint();
            Frame = QImage();
        }
    } else {
        const QSize size(std::max(1, Window->width()), std::max(1, Window->height()));
        if (Frame.size() != size) {
            Painter->EndPaint();
            Frame = QImage(size, QImage::Format_RGB32);
            Frame.fill(ToQColor(background));
        }
        target = &Frame;
    }
    if (Painter->Target() != target) {
        Painter->EndPaint();
        Painter->SetTarget(target);
    }
    Drew(target);
    return *Painter;
}

void InstrumentView::LayOut(int topSpeed)
{
    Places = ComputeInstrumentLayout(Window->width(), Window->height(), topSpeed, DefaultSmallCharSize);
}

void InstrumentView::UseCanvas(std::unique_ptr<TCanvas> canvas) { Painter = std::move(canvas); }

void InstrumentView::Show(const FrameValue& frame)
{
    Last = frame;
    if (Resizing()) {
        // The window's new size reaches its backing store as it is painted, whole.
        Drew(nullptr);
        Window->repaint();
        return;
    }
    TCanvas& c = Canvas(frame.Colours.BG);
    Frames.Draw(c, frame);
    c.EndPaint();
    Window->repaint(Frames.Changed());
}

void InstrumentView::Clear(TColor background, bool screenshotBorder)
{
    Last.reset();
    Background = background, ScreenshotBorder = screenshotBorder;
    if (Resizing()) {
        Drew(nullptr);
        Window->update();
        return;
    }
    ClearBackground(Canvas(background), Window->width(), Window->height(), background, screenshotBorder);
}

void InstrumentView::EndPaint()
{
    if (Painter) Painter->EndPaint();
}

void InstrumentView::Forget()
{
    EndPaint();
    Frames.Clear();
    Frame = QImage();
    Last.reset();
    Drew(nullptr);
}

const QImage& InstrumentView::Image() const
{
    static const QImage none;
    if (const QImage* screen = ScreenImage(); screen && Holds(screen)) return *screen;
    return Frame.isNull() ? none : Frame;
}

void InstrumentView::DrawWhole(QImage& image)
{
    TCanvas& c = Canvas(Last ? Last->Colours.BG : Background);
    if (c.Target() != &image) return;
    if (Last)
        Frames.Draw(c, *Last);
    else
        ClearBackground(c, image.width(), image.height(), Background, ScreenshotBorder);
    c.EndPaint();
}

void InstrumentView::Paint(QPaintDevice* device, const QRegion& region, TColor background)
{
    QImage* screen = ScreenImage();
    if (screen && device == screen) {
        if (Holds(screen)) return;
        // A backing store image of a new size: the picture is drawn anew, and all of it
        // goes to the screen once this paint is done.
        DrawWhole(*screen);
        if (region != QRegion(screen->rect())) Window->update();
        return;
    }
    QPainter painter(Window);
    const QImage& picture = Image();
    const QColor fill = ToQColor(background);
    const int width = Window->width(), height = Window->height();
    if (picture.isNull()) {
        painter.fillRect(0, 0, width, height, fill);
        return;
    }
    for (const QRect& r : region) DrawImageOnThisThread(painter, r.topLeft(), picture, r);
    if (picture.width() < width) painter.fillRect(picture.width(), 0, width - picture.width(), height, fill);
    if (picture.height() < height) painter.fillRect(0, picture.height(), width, height - picture.height(), fill);
}
