// The full-screen instrument's picture on the window, the canvas that paints into it,
// and the cache of what stays the same from one frame to the next. Frames come in as
// values; only what changed goes to the screen.
//
// The picture is the window's own backing store image where that is an image of 32-bit
// pixels at the window's size: the frames are drawn into it and the changed region put
// to the screen from it, so no second screen-sized image is kept. Elsewhere (a
// scaled screen, a 16-bit display, before the window has a backing store of its size)
// the view keeps an image of its own and paints the window from it.
#pragma once

#include "core/frame_cache.h"
#include "core/layout.h"
#include "core/schemes.h"

#include <QImage>
#include <QObject>

#include <memory>
#include <optional>

class QPaintDevice;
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
    // Paints the region of the window on the device the window is painted on. The
    // picture itself needs nothing; a backing store image of a new size gets the last
    // frame drawn whole (or the background before any frame); any other device is
    // painted from the picture, a strip it does not reach in the background colour.
    void Paint(QPaintDevice* device, const QRegion& region, TColor background);

    // The picture last drawn, of the window's size once a frame has been drawn.
    const QImage& Image() const;
    // The canvas painting into the picture: the window's backing store image where it
    // can be, else an image of the view's own made at the window's size (starting in
    // the background colour).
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
    // The window's backing store image when frames can be drawn into it, else null.
    QImage* ScreenImage() const;
    // Whether the backing store could hold the picture once it has the window's new size.
    bool Resizing() const;
    // Whether the image is the one the view last drew its picture into.
    bool Holds(const QImage* image) const;
    void Drew(const QImage* image);
    // The last frame, or the background before any, drawn whole into the image.
    void DrawWhole(QImage& image);

    QWidget* Window;
    bool OnScreen = false;
    InstrumentLayout Places;
    QImage Frame; // the view's own picture, where the backing store cannot hold it
    std::unique_ptr<TCanvas> Painter;
    FrameCache Frames;
    // The frame last shown and the colours before any, for a picture drawn anew.
    std::optional<FrameValue> Last;
    TColor Background = 0;
    bool ScreenshotBorder = false;
    // The image last drawn into: its place and the serial number of its pixels, which
    // a new image has anew while drawing into one keeps it.
    const QImage* DrawnInto = nullptr;
    qint64 DrawnSerial = 0;
};
