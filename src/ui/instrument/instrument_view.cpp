#include "ui/instrument/instrument_view.h"

#include "core/frame.h"
#include "platform/canvas.h"

#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>

InstrumentView::InstrumentView(QWidget* window) : QObject(window), Window(window) {}

InstrumentView::~InstrumentView() = default;

TCanvas& InstrumentView::Canvas(TColor background)
{
    if (!Painter) Painter = std::make_unique<TCanvas>(nullptr, &Frames.GlyphPictures());
    const QSize size(std::max(1, Window->width()), std::max(1, Window->height()));
    if (Frame.size() != size) {
        Painter->EndPaint();
        Frame = QImage(size, QImage::Format_RGB32);
        Frame.fill(ToQColor(background));
    }
    if (Painter->Target() != &Frame) Painter->SetTarget(&Frame);
    return *Painter;
}

void InstrumentView::LayOut(int topSpeed)
{
    Places = ComputeInstrumentLayout(Window->width(), Window->height(), topSpeed, DefaultSmallCharSize);
}

void InstrumentView::UseCanvas(std::unique_ptr<TCanvas> canvas) { Painter = std::move(canvas); }

void InstrumentView::Show(const FrameValue& frame)
{
    TCanvas& c = Canvas(frame.Colours.BG);
    Frames.Draw(c, frame);
    c.EndPaint();
    Window->repaint(Frames.Changed());
}

void InstrumentView::Clear(TColor background, bool screenshotBorder)
{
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
}

void InstrumentView::Paint(QPainter& painter, const QRegion& region, TColor background) const
{
    const QColor fill = ToQColor(background);
    const int width = Window->width(), height = Window->height();
    if (Frame.isNull()) {
        painter.fillRect(0, 0, width, height, fill);
        return;
    }
    for (const QRect& r : region) DrawImageOnThisThread(painter, r.topLeft(), Frame, r);
    if (Frame.width() < width) painter.fillRect(Frame.width(), 0, width - Frame.width(), height, fill);
    if (Frame.height() < height) painter.fillRect(0, Frame.height(), width, height - Frame.height(), fill);
}
