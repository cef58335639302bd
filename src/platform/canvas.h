// The window canvas the instrument is drawn on: a pen (width, colour), a brush
// (colour, solid or clear), a font (name, size in points, style, colour), a pen
// position, and the drawing operations MoveTo, LineTo, Rectangle, Ellipse,
// Polygon and TextOut. It paints with QPainter into an image (the window's frame
// image); wide pens have round caps and joins, pen width 0 is the thinnest line.
//
// Rectangle and Ellipse take two corners (x1, y1), (x2, y2) of a box whose right
// and bottom edges are exclusive: Rectangle(0, 0, 10, 10) covers pixels 0..9.
//
// TRecordingCanvas also keeps a list of every operation with its points, pen,
// brush and font, so tests can check a drawing against exact coordinates.
#pragma once

#include "platform/picture_store.h"

#include <QImage>
#include <QRegion>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

using TCanvasColor = std::uint32_t; // red + 256 * green + 65536 * blue, as TColor

enum class TBrushStyle { bsSolid, bsClear };

struct TFontStyles {
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool operator==(const TFontStyles&) const = default;
};

enum class TCanvasOpKind { MoveTo, LineTo, Rectangle, Ellipse, Polygon, TextOut };

// One recorded operation. Points: MoveTo one (the new position), LineTo two (from,
// to), Rectangle and Ellipse two (the corners), Polygon its corners, TextOut one.
struct TCanvasOp {
    TCanvasOpKind Kind = TCanvasOpKind::MoveTo;
    std::vector<QPoint> Points;
    int PenWidth = 1;
    TCanvasColor PenColor = 0;
    TCanvasColor BrushColor = 0;
    TBrushStyle BrushStyle = TBrushStyle::bsSolid;
    QString Text;
    QString FontName;
    int FontSize = 0;
    TFontStyles FontStyle;
    TCanvasColor FontColor = 0;
    bool operator==(const TCanvasOp&) const = default;
};

// The box of the pixels an operation paints (pen, smoothing and a pixel of slack
// included); empty for MoveTo, which paints nothing.
QRect PaintedBox(const TCanvasOp& op);
// The same for a pen of the width along the points.
QRect PenBox(const QPoint* points, size_t count, int penWidth);

// Puts the `source` part of `image` at `at`, in bands of rows few enough that Qt
// copies each on this thread: it shares the rows of a larger drawing among helper
// threads, and waking them costs more than the copy of a glyph or of what a frame
// changed.
void DrawImageOnThisThread(QPainter& painter, QPoint at, const QImage& image, const QRect& source);

// The pen that lines and outlines are drawn with; width 0 is a hair line.
struct TCanvasPen {
    int Width = 1;
    TCanvasColor Color = 0;
};

// The fill of rectangles, ellipses, polygons and the ground of texts.
struct TCanvasBrush {
    TCanvasColor Color = 0xFFFFFF;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

// The font that TextOut writes with.
struct TCanvasFont {
    QString Name = QStringLiteral("Tahoma");
    int Size = 8;
    TFontStyles Style;
    TCanvasColor Color = 0;
};

class TCanvas {
public:
    // Paints into *target (may be null: then the operations only move the pen position).
    // Pictures of what is drawn again and again are kept in the store given (one shared
    // by the canvases of one picture), or else in the canvas's own.
    explicit TCanvas(QImage* target = nullptr, TPictureStore* pictures = nullptr);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The image painted on. Ends any painting in progress on the old one.
    void SetTarget(QImage* target);
    QImage* Target() const { return Image; }
    // Finishes the painting in progress, so the image can be shown, copied or replaced.
    void EndPaint();

    // Paints only inside the region until it is cleared with an empty one. Inside it,
    // every pixel is what it would be without it; an operation wholly outside it is
    // not painted at all.
    void SetClip(const QRegion& region);
    // Draws the canvas point `origin` at the image's top-left corner: the image shows
    // the part of a larger drawing that starts there (a band of rows).
    void SetOrigin(QPoint origin);
    // Whether painting in the box may show (it reaches the clip, or there is none).
    bool Reaches(const QRect& box) const { return !OutsideClip(box); }

    // Smooth edges (on by default).
    void SetAntialiasing(bool on);
    bool Antialiasing() const { return Smooth; }

    // The pen, the brush and the font of the next operations, set as on the original
    // canvas ("Canvas.Pen.Width := 3"): each operation draws with them as they are then.
    TCanvasPen& Pen() { return PenNow; }
    const TCanvasPen& Pen() const { return PenNow; }
    TCanvasBrush& Brush() { return BrushNow; }
    const TCanvasBrush& Brush() const { return BrushNow; }
    TCanvasFont& Font() { return FontNow; }
    const TCanvasFont& Font() const { return FontNow; }

    QPoint PenPos() const { return Pos; }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Polygon(const std::vector<QPoint>& points);
    void TextOut(int x, int y, const QString& text);
    // Puts an image with its top-left corner at (x, y), blended by its transparency.
    // Not an operation of the drawing: a painting canvas uses it to repeat a picture
    // it has drawn before (see PaintsOnly).
    void Draw(int x, int y, const QImage& image) { Draw(x, y, image, image.rect()); }
    // The same for the `source` part of the image, its corner at (x, y).
    void Draw(int x, int y, const QImage& image, const QRect& source);
    // True when the operations only paint (nothing records them): a drawing may then be
    // put on as a picture drawn before with the same operations.
    bool PaintsOnly() const { return !Recording() && Image && !Image->isNull(); }
    TPictureStore& Pictures();

protected:
    // Whether the operations are kept; Record is called for every drawing operation
    // before it is painted, and only then.
    virtual bool Recording() const { return false; }
    virtual void Record(const TCanvasOp& op) { (void)op; }

private:
    TCanvasOp MakeOp(TCanvasOpKind kind, std::vector<QPoint> points) const;
    bool OutsideClip(const QRect& box) const { return !Clip.isEmpty() && !Clip.intersects(box); }
    QPainter* Painter();
    void ApplyPen(QPainter& p);
    void ApplyBrush(QPainter& p) const;

    QImage* Image = nullptr;
    TPictureStore* SharedPictures = nullptr;
    std::unique_ptr<TPictureStore> OwnPictures;
    std::unique_ptr<QPainter> ActivePainter;
    // The pen last given to the painter (width -1: none known), so lines of one pen set it once.
    int AppliedPenW = -1;
    TCanvasColor AppliedPenC = 0;
    bool Smooth = true;
    QRegion Clip;
    QPoint Origin;
    // A negative width draws as 0 (a hair line).
    int PenW() const { return PenNow.Width < 0 ? 0 : PenNow.Width; }
    TCanvasPen PenNow;
    TCanvasBrush BrushNow;
    TCanvasFont FontNow;
    QPoint Pos;
};

// A canvas that records every operation (and paints too when it has a target).
class TRecordingCanvas : public TCanvas {
public:
    explicit TRecordingCanvas(QImage* target = nullptr) : TCanvas(target) {}
    std::vector<TCanvasOp> Ops;
    void ClearOps() { Ops.clear(); }

protected:
    bool Recording() const override { return true; }
    void Record(const TCanvasOp& op) override { Ops.push_back(op); }
};
