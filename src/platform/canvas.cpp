/*
 * Turns canvas calls into QPainter work on a QImage. Lines and shapes are recorded where recording
 * is on, then dropped if their padded box misses the clip, and only then ask Painter() for the
 * painter, which is made on first use and kept until EndPaint. Pen, brush and font are read at
 * each call; the pen is handed to the painter only when it differs from the one last applied, so
 * code that sets another pen must put AppliedPenW back to -1.
 */
#include "platform/canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Red sits in the low byte: 0xFF8000 gives red 0, green 128, blue 255. The top eight bits are
// ignored.
QColor ToColor(TCanvasColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Integer canvas coordinates name pixels; QPainter's name pixel corners. Painting at
// the pixel centres makes a 1-pixel line cover exactly one row of pixels.
constexpr qreal Centre = 0.5;

QPointF At(int x, int y) { return QPointF(x + Centre, y + Centre); }

QFont CanvasFont(const QString& name, int points, TFontStyles style)
{
    QFont font(name);
    // Points at the screen's 96 dots per inch; a negative size is a pixel height.
    const int pixels = points >= 0 ? static_cast<int>(std::lround(points * 96.0 / 72.0)) : -points;
    // Size 8 comes to 10.67 and rounds to 11 pixels, -12 gives 12. Size 0 is raised to 1, since Qt
    // refuses pixel sizes of zero or less.
    font.setPixelSize(std::max(1, pixels));
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    return font;
}

} // namespace

QRect PaintedBox(const TCanvasOp& op)
{
    if (op.Kind == TCanvasOpKind::MoveTo || op.Points.empty()) return QRect();
    if (op.Kind == TCanvasOpKind::TextOut) {
        if (op.Text.isEmpty()) return QRect();
        const QFontMetrics fm(CanvasFont(op.FontName, op.FontSize, op.FontStyle));
        // Letters may reach past their advance and above the ascent: a margin of the height.
        const int m = fm.height();
        return QRect(op.Points[0], QSize(fm.horizontalAdvance(op.Text), fm.height())).adjusted(-m, -m, m, m);
    }
    return PenBox(op.Points.data(), op.Points.size(), op.PenWidth);
}

QRect PenBox(const QPoint* points, size_t count, int penWidth)
{
    if (count == 0) return QRect();
    int left = points[0].x(), right = left, top = points[0].y(), bottom = top;
    for (const QPoint* p = points; p != points + count; ++p) {
        left = std::min(left, p->x()), right = std::max(right, p->x());
        top = std::min(top, p->y()), bottom = std::max(bottom, p->y());
    }
    // Half the pen beyond the points, a pixel for the smoothed edge and one for the
    // half-pixel placement of the points.
    const int m = (penWidth + 1) / 2 + 2;
    // Both corners belong to the box: a pen of 3 gives m = 4, so a single point at (10, 10) yields
    // 6 to 14 each way.
    return QRect(QPoint(left - m, top - m), QPoint(right + m, bottom + m));
}

void DrawImageOnThisThread(QPainter& painter, QPoint at, const QImage& image, const QRect& source)
{
    constexpr int rows = 64; // Qt shares a drawing of 96 rows or more among its helper threads
    const QRect part = source & image.rect();
    if (part.isEmpty()) return;
    for (int y = part.top(); y <= part.bottom(); y += rows) {
        // The last band takes what is left: 150 rows go as 64, 64 and 22.
        const QRect band(part.left(), y, part.width(), std::min(rows, part.bottom() + 1 - y));
        // Measured from the source asked for, not the clipped part: a source starting at row -10
        // begins painting 10 rows below `at`.
        painter.drawImage(at + band.topLeft() - source.topLeft(), image, band);
    }
}

TCanvas::TCanvas(QImage* target, TPictureStore* pictures) : Image(target), SharedPictures(pictures) {}

TPictureStore& TCanvas::Pictures()
{
    // A shared store is used but not owned; the canvas's own is made at the first request and
    // lives as long as the canvas.
    if (SharedPictures) return *SharedPictures;
    if (!OwnPictures) OwnPictures = std::make_unique<TPictureStore>();
    return *OwnPictures;
}

TCanvas::~TCanvas() { EndPaint(); }

void TCanvas::SetTarget(QImage* target)
{
    // The painter is bound to the old image, so it ends before the pointer changes.
    EndPaint();
    Image = target;
}

// Does nothing without a painter. Clip, origin, smoothing and pen position stay in the canvas, so
// the next operation carries on with the same state.
void TCanvas::EndPaint()
{
    if (ActivePainter) {
        ActivePainter->end();
        ActivePainter.reset();
    }
}

void TCanvas::SetAntialiasing(bool on)
{
    Smooth = on;
    if (ActivePainter) ActivePainter->setRenderHint(QPainter::Antialiasing, Smooth);
}

void TCanvas::SetClip(const QRegion& region)
{
    Clip = region;
    if (!ActivePainter) return;
    // An empty region means no clipping, not that nothing is painted; a caller with nothing to
    // repaint must skip the drawing itself.
    if (Clip.isEmpty())
        ActivePainter->setClipping(false);
    else
        ActivePainter->setClipRegion(Clip);
}

void TCanvas::SetOrigin(QPoint origin)
{
    EndPaint(); // the next painter starts from the new origin, its clip set from there
    Origin = origin;
}

// Returns null without a usable image or when painting cannot begin, so callers check before
// drawing.
QPainter* TCanvas::Painter()
{
    if (ActivePainter) return ActivePainter.get();
    if (!Image || Image->isNull()) return nullptr;
    ActivePainter = std::make_unique<QPainter>();
    if (!ActivePainter->begin(Image)) {
        ActivePainter.reset();
        return nullptr;
    }
    ActivePainter->setRenderHint(QPainter::Antialiasing, Smooth);
    // Shifted before the clip is set, because the clip is given in canvas coordinates. With origin
    // (0, 100), canvas row 100 lands on image row 0.
    if (!Origin.isNull()) ActivePainter->translate(-Origin);
    if (!Clip.isEmpty()) ActivePainter->setClipRegion(Clip);
    // A new painter has its default pen; -1 matches no PenW(), which is at least 0, so the next
    // ApplyPen sets it.
    AppliedPenW = -1;
    return ActivePainter.get();
}

void TCanvas::ApplyPen(QPainter& p)
{
    if (AppliedPenW == PenW() && AppliedPenC == PenNow.Color) return;
    // Width 0 is a cosmetic pen: the thinnest line the surface draws.
    QPen pen(ToColor(PenNow.Color), PenW(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    if (PenW() == 0) pen.setCosmetic(true);
    p.setPen(pen);
    AppliedPenW = PenW();
    AppliedPenC = PenNow.Color;
}

// Set afresh each time, unlike the pen: Rectangle leaves the painter without a brush.
void TCanvas::ApplyBrush(QPainter& p) const
{
    if (BrushNow.Style == TBrushStyle::bsSolid)
        p.setBrush(ToColor(BrushNow.Color));
    else
        p.setBrush(Qt::NoBrush);
}

TCanvasOp TCanvas::MakeOp(TCanvasOpKind kind, std::vector<QPoint> points) const
{
    TCanvasOp op;
    op.Kind = kind;
    op.Points = std::move(points);
    op.PenWidth = PenW();
    op.PenColor = PenNow.Color;
    op.BrushColor = BrushNow.Color;
    op.BrushStyle = BrushNow.Style;
    return op;
}

void TCanvas::MoveTo(int x, int y)
{
    Pos = QPoint(x, y);
    if (Recording()) Record(MakeOp(TCanvasOpKind::MoveTo, {Pos}));
}

void TCanvas::LineTo(int x, int y)
{
    // The position moves before any early return, so a line that is clipped away or has no image
    // still leaves the next one starting correctly.
    const QPoint from = Pos;
    Pos = QPoint(x, y);
    if (Recording()) Record(MakeOp(TCanvasOpKind::LineTo, {from, Pos}));
    const QPoint ends[] = {from, Pos};
    if (OutsideClip(PenBox(ends, 2, PenW()))) return;
    QPainter* p = Painter();
    if (!p) return;
    ApplyPen(*p);
    if (from == Pos) {
        // A line of no length still puts a dot of the pen's width (round end).
        if (PenW() <= 1) {
            p->fillRect(QRect(x, y, 1, 1), ToColor(PenNow.Color));
        } else {
            p->drawPoint(At(x, y));
        }
        return;
    }
    p->drawLine(At(from.x(), from.y()), At(x, y));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (Recording()) Record(MakeOp(TCanvasOpKind::Rectangle, {QPoint(x1, y1), QPoint(x2, y2)}));
    const QPoint corners[] = {{x1, y1}, {x2, y2}};
    if (OutsideClip(PenBox(corners, 2, PenW()))) return;
    QPainter* p = Painter();
    if (!p) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    // The far edges are exclusive, so equal coordinates cover no pixel.
    if (x2 == x1 || y2 == y1) return;
    // The fill covers x1..x2-1, y1..y2-1; the pen runs along the outermost pixels.
    if (BrushNow.Style == TBrushStyle::bsSolid) p->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToColor(BrushNow.Color));
    ApplyPen(*p);
    p->setBrush(Qt::NoBrush);
    if (PenW() <= 1) {
        // A one-pixel outline: the border pixels themselves, without smoothing.
        const QColor c = ToColor(PenNow.Color);
        p->fillRect(QRect(x1, y1, x2 - x1, 1), c);
        p->fillRect(QRect(x1, y2 - 1, x2 - x1, 1), c);
        p->fillRect(QRect(x1, y1, 1, y2 - y1), c);
        p->fillRect(QRect(x2 - 1, y1, 1, y2 - y1), c);
        return;
    }
    QPen pen = p->pen();
    // Square corners need a miter join; the -1 below makes the next ApplyPen restore the round
    // one.
    pen.setJoinStyle(Qt::MiterJoin);
    p->setPen(pen);
    AppliedPenW = -1;
    const bool smooth = p->testRenderHint(QPainter::Antialiasing);
    p->setRenderHint(QPainter::Antialiasing, false); // axis-parallel edges need no smoothing
    // For 0 to 10 this runs from 0.5 to 9.5, the centres of pixels 0 and 9.
    p->drawRect(QRectF(x1 + Centre, y1 + Centre, x2 - x1 - 1, y2 - y1 - 1));
    p->setRenderHint(QPainter::Antialiasing, smooth);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (Recording()) Record(MakeOp(TCanvasOpKind::Ellipse, {QPoint(x1, y1), QPoint(x2, y2)}));
    const QPoint corners[] = {{x1, y1}, {x2, y2}};
    if (OutsideClip(PenBox(corners, 2, PenW()))) return;
    QPainter* p = Painter();
    if (!p) return;
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    ApplyPen(*p);
    ApplyBrush(*p);
    // An empty box would give a size of -1; it is held at 0.
    p->drawEllipse(QRectF(x1 + Centre, y1 + Centre, std::max(0, x2 - x1 - 1), std::max(0, y2 - y1 - 1)));
}

void TCanvas::Polygon(const std::vector<QPoint>& points)
{
    if (Recording()) Record(MakeOp(TCanvasOpKind::Polygon, points));
    if (OutsideClip(PenBox(points.data(), points.size(), PenW()))) return;
    QPainter* p = Painter();
    if (!p || points.empty()) return;
    QPolygonF poly;
    poly.reserve(static_cast<int>(points.size()));
    for (const QPoint& pt : points) poly << At(pt.x(), pt.y());
    ApplyPen(*p);
    ApplyBrush(*p);
    // Areas the outline encloses twice stay unfilled.
    p->drawPolygon(poly, Qt::OddEvenFill);
}

void TCanvas::Draw(int x, int y, const QImage& image, const QRect& source)
{
    if (OutsideClip(QRect(QPoint(x, y), source.size()))) return;
    QPainter* p = Painter();
    if (!p || image.isNull()) return;
    DrawImageOnThisThread(*p, QPoint(x, y), image, source);
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (Recording()) {
        TCanvasOp op = MakeOp(TCanvasOpKind::TextOut, {QPoint(x, y)});
        op.Text = text;
        op.FontName = FontNow.Name;
        op.FontSize = FontNow.Size;
        op.FontStyle = FontNow.Style;
        op.FontColor = FontNow.Color;
        Record(op);
    }
    QPainter* p = Painter();
    if (!p || text.isEmpty()) return;
    const QFont font = CanvasFont(FontNow.Name, FontNow.Size, FontNow.Style);
    p->setFont(font);
    const QFontMetrics fm(font);
    if (BrushNow.Style == TBrushStyle::bsSolid)
        p->fillRect(QRect(x, y, fm.horizontalAdvance(text), fm.height()), ToColor(BrushNow.Color));
    p->setPen(ToColor(FontNow.Color));
    // The text colour has replaced the pen, so the remembered one no longer holds.
    AppliedPenW = -1;
    // drawText wants the baseline while y is the top of the text: with y 20 and an ascent of 12 it
    // is 32.
    p->drawText(QPointF(x, y + fm.ascent()), text);
}
