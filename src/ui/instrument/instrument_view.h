// The full-screen instrument's picture on the window: the frame image at the
// window's size, the canvas that paints into it, and the cache of what stays the
// same from one frame to the next. Frames come in as values; only what changed
// goes to the screen.
#pragma once

#include "core/frame_cache.h"
#include "core/layout.h"
#include "core/schemes.h"

#include <QImage>
#include <QObject>

#include <memory>

class QPainter;
class QRegion;
class QWidget;
class TCanvas;
struct FrameValue;

class InstrumentView : public QObject {
    Q_OBJECT
public:
    // The window the frames are shown on; the view is its child.
    explicit InstrumentView(QWidget* window);
    ~InstrumentView() override;

    // Draws the frame over the kept layer and puts what changed on the screen.
    void Show(const FrameValue& frame);
    // The whole window in the background colour (and the screenshot border on white).
    void Clear(TColor background, bool screenshotBorder);
    // Ends the canvas's painting, so the image holds all that was drawn.
    void EndPaint();
    // Forgets the kept layer and frees its memory (the instrument is left).
    void Forget();
    // Paints the region of the window from the image; a strip the image does not
    // reach (the window grew since the last frame) in the background colour.
    void Paint(QPainter& painter, const QRegion& region, TColor background) const;

    // The picture last drawn, of the window's size once a frame has been drawn.
    const QImage& Image() const { return Frame; }
    // The canvas painting into the image, made at the window's size; an image made
    // anew starts in the background colour.
    TCanvas& Canvas(TColor background);
    // Draws the next frames on this canvas instead (tests record what is drawn).
    void UseCanvas(std::unique_ptr<TCanvas> canvas);

    // Whether the window shows the instrument (its frames) or the control panel.
    bool Showing() const { return OnScreen; }
    void SetShowing(bool showing) { OnScreen = showing; }
    // The places and sizes of the instrument's parts, laid out for the window's size
    // and a speed scale up to topSpeed (when the instrument is entered).
    void LayOut(int topSpeed);
    const InstrumentLayout& Layout() const { return Places; }

private:
    QWidget* Window;
    bool OnScreen = false;
    InstrumentLayout Places;
    QImage Frame;
    std::unique_ptr<TCanvas> Painter;
    FrameCache Frames;
};
