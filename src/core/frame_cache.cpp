#include "core/frame_cache.h"

#include "basis/demo_basis.h"
#include "core/compass.h"
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The speed marks and figures are drawn before the rose: the rose can only be in the
// layer beneath them when neither reaches it.
bool RoseClearOf(const FrameValue& f, const FrameCache::Boxes& speed)
{
    const InstrumentLayout& l = f.Layout;
    const CompassValue rose{QPoint(l.COMPx, l.COMPy), l.COMPa, l.COMPr, l.COMPpw};
    const int left = l.COMPx - RoseReach(rose);
    return std::all_of(speed.begin(), speed.end(), [left](const QRect& box) { return box.right() < left; });
}

FrameCache::LayerKey KeyOf(const FrameValue& f, const QImage& image, bool smooth, const FrameCache::Boxes& speed)
{
    FrameCache::LayerKey k;
    k.Width = f.Width, k.Height = f.Height, k.Format = image.format(), k.Smooth = smooth;
    k.Background = f.Colours.BG, k.Top = f.Colours.TOP, k.Rose = f.Colours.ROSE, k.North = f.Colours.NORTH;
    k.ScreenshotBorder = f.ScreenshotBorder;
    k.TopSpeed = f.TopSpeed;
    k.Layout = f.Layout;
    k.RoseInLayer = !f.CourseUp && RoseClearOf(f, speed);
    k.Needle = f.NorthNeedle;
    return k;
}

// The frame the layer is painted from: the key's fields, nothing else.
FrameValue LayerFrame(const FrameCache::LayerKey& k)
{
    FrameValue f;
    f.Width = k.Width, f.Height = k.Height;
    f.Colours.BG = k.Background, f.Colours.TOP = k.Top, f.Colours.ROSE = k.Rose, f.Colours.NORTH = k.North;
    f.ScreenshotBorder = k.ScreenshotBorder;
    f.TopSpeed = k.TopSpeed;
    f.Layout = k.Layout;
    f.NorthNeedle = k.Needle;
    f.CourseUp = false;
    return f;
}

bool InLayer(FramePart part, const FrameCache::LayerKey& k)
{
    return part == FramePart::Background || part == FramePart::SpeedScale || (part == FramePart::Rose && k.RoseInLayer);
}

QImage PaintLayer(const FrameCache::LayerKey& k)
{
    QImage image(k.Width, k.Height, k.Format);
    TCanvas canvas(&image);
    canvas.SetAntialiasing(k.Smooth);
    const FrameValue f = LayerFrame(k);
    for (const FramePart part : FrameParts)
        if (InLayer(part, k)) DrawFramePart(canvas, f, part);
    canvas.EndPaint();
    return image;
}

// A box widened to whole cells of a 32-pixel grid. The ground of a frame is then made
// of few bands and few boxes in a band: what goes to the screen is a region of a few
// rectangles, which is shown at the speed of a plain copy.
QRect OnGrid(const QRect& box)
{
    if (box.isEmpty()) return box;
    constexpr int Cell = 32;
    const auto down = [](int v) { return v >= 0 ? v / Cell * Cell : -((-v + Cell - 1) / Cell) * Cell; };
    return QRect(QPoint(down(box.left()), down(box.top())), QPoint(down(box.right()) + Cell - 1, down(box.bottom()) + Cell - 1));
}

// Adds a box to the boxes: joined with the last one where they meet or nearly meet
// (the strokes of a letter, the letters of a text make one box) or where that adds
// little ground, else as a box of its own.
void Join(FrameCache::Boxes& boxes, const QRect& box)
{
    if (box.isEmpty()) return;
    auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    if (!boxes.empty()) {
        const QRect joined = boxes.back() | box;
        const int near = std::min(boxes.back().height(), box.height()) / 2;
        if (boxes.back().adjusted(-near, -near, near, near).intersects(box) || area(joined) <= (area(boxes.back()) + area(box)) * 5 / 4) {
            boxes.back() = joined;
            return;
        }
    }
    boxes.push_back(box);
}

// Adds the boxes that do not lie inside one of the boxes already (a part that drew in
// the same place the frame before covers its ground once).
void Join(FrameCache::Boxes& boxes, const FrameCache::Boxes& more)
{
    for (const QRect& box : more)
        if (std::none_of(boxes.begin(), boxes.end(), [&box](const QRect& b) { return b.contains(box); }))
            boxes.push_back(box);
}

bool Overlap(const FrameCache::Boxes& a, const FrameCache::Boxes& b)
{
    return std::any_of(a.begin(), a.end(), [&b](const QRect& r) {
        return std::any_of(b.begin(), b.end(), [&r](const QRect& q) { return r.intersects(q); });
    });
}

FrameCache::PartDrawing Recorded(const FrameValue& frame, FramePart part)
{
    TRecordingCanvas recording;
    DrawFramePart(recording, frame, part);
    FrameCache::PartDrawing drawing;
    drawing.OverLayer = true;
    for (const TCanvasOp& op : recording.Ops) Join(drawing.Ground, OnGrid(PaintedBox(op)));
    drawing.Ops = std::move(recording.Ops);
    return drawing;
}

bool SingleColour(const QImage& image, QRect r)
{
    const QRgb first = reinterpret_cast<const QRgb*>(image.constScanLine(r.top()))[r.left()];
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if (std::any_of(row + r.left(), row + r.right() + 1, [first](QRgb p) { return p != first; })) return false;
    }
    return true;
}

} // namespace

TiledPicture::TiledPicture(const QImage& image)
    : Extent(image.size()), Columns((image.width() + Side - 1) / Side)
{
    const int rows = (image.height() + Side - 1) / Side;
    Tiles.resize(static_cast<size_t>(Columns) * rows);
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < Columns; ++tx) {
            const QRect r = QRect(tx * Side, ty * Side, Side, Side) & image.rect();
            Tile& tile = Tiles[static_cast<size_t>(ty) * Columns + tx];
            if (SingleColour(image, r))
                tile.Colour = reinterpret_cast<const QRgb*>(image.constScanLine(r.top()))[r.left()];
            else
                tile.Pixels = image.copy(r);
        }
}

void TiledPicture::CopyTo(QImage& target, QRect rect) const
{
    rect &= QRect(QPoint(0, 0), Extent);
    if (rect.isEmpty() || target.size() != Extent || target.depth() != 32) return;
    uchar* bits = target.bits();
    const qsizetype line = target.bytesPerLine();
    for (int ty = rect.top() / Side; ty <= rect.bottom() / Side; ++ty)
        for (int tx = rect.left() / Side; tx <= rect.right() / Side; ++tx) {
            const Tile& tile = Tiles[static_cast<size_t>(ty) * Columns + tx];
            const QRect r = rect & QRect(tx * Side, ty * Side, Side, Side);
            for (int y = r.top(); y <= r.bottom(); ++y) {
                QRgb* to = reinterpret_cast<QRgb*>(bits + y * line) + r.left();
                if (tile.Pixels.isNull())
                    std::fill_n(to, r.width(), tile.Colour);
                else
                    std::memcpy(to, tile.Pixels.constScanLine(y - ty * Side) + (r.left() - tx * Side) * 4,
                                static_cast<size_t>(r.width()) * 4);
            }
        }
}

qsizetype TiledPicture::Bytes() const
{
    qsizetype bytes = static_cast<qsizetype>(Tiles.size() * sizeof(Tile));
    for (const Tile& t : Tiles) bytes += t.Pixels.sizeInBytes();
    return bytes;
}

void FrameCache::Draw(TCanvas& canvas, const FrameValue& value)
{
    QImage* image = canvas.PaintsOnly() ? canvas.Target() : nullptr;
    if (!image || image->depth() != 32 || image->size() != QSize(value.Width, value.Height)) {
        Clear();
        DrawFrame(canvas, value);
        if (image) LastChanged = {image->rect()};
        return;
    }
    const FrameValue& frame = ShownFrame(value);
    // What each part draws now, the parts of the layer aside.
    std::array<PartDrawing, PartCount> now;
    for (const FramePart part : FrameParts)
        if (part != FramePart::Background && part != FramePart::SpeedScale) now[size_t(part)] = Recorded(frame, part);
    Boxes speed = now[size_t(FramePart::SpeedMarks)].Ground;
    Join(speed, now[size_t(FramePart::SpeedFigures)].Ground);
    const LayerKey key = KeyOf(frame, *image, canvas.Antialiasing(), speed);
    if (key.RoseInLayer) now[size_t(FramePart::Rose)] = PartDrawing();
    canvas.EndPaint();
    const bool sameLayer = key == Key && Layer.Size() == image->size();
    const bool sameImage = LastImage == image && LastImageKey == image->cacheKey();
    if (!sameLayer) {
        Key = key;
        Layer = TiledPicture(PaintLayer(key));
    }
    const std::array<bool, PartCount> redraw = PartsToRedraw(now, sameLayer && sameImage ? Boxes() : Boxes{image->rect()});
    for (QRect& r : LastChanged) r &= image->rect();
    for (const QRect& r : LastChanged) Layer.CopyTo(*image, r);
    for (const FramePart part : FrameParts)
        if (redraw[size_t(part)]) DrawFramePart(canvas, frame, part);
    canvas.EndPaint();
    Last = std::move(now);
    LastImage = image;
    LastImageKey = image->cacheKey();
}

// The parts drawn over the layer that are drawn again: all of them over a new
// ground (the whole image), else those that draw otherwise than the frame before;
// then every part that overlaps the ground they cover before or now, until none does.
// Sets LastChanged to that ground, which the layer is put back on.
std::array<bool, FrameCache::PartCount> FrameCache::PartsToRedraw(const std::array<PartDrawing, PartCount>& now,
                                                                 Boxes ground)
{
    const bool all = !ground.empty();
    std::array<bool, PartCount> redraw{};
    for (size_t i = 0; i < PartCount; ++i)
        if (now[i].OverLayer && (all || now[i].Ops != Last[i].Ops)) {
            redraw[i] = true;
            Join(ground, Last[i].Ground);
            Join(ground, now[i].Ground);
        }
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t i = 0; i < PartCount; ++i)
            if (now[i].OverLayer && !redraw[i] && Overlap(now[i].Ground, ground)) {
                redraw[i] = grown = true;
                Join(ground, now[i].Ground);
            }
    }
    LastChanged = ground;
    return redraw;
}

QRegion FrameCache::Changed() const
{
    QRegion changed;
    for (const QRect& box : LastChanged) changed += box;
    return changed;
}

void FrameCache::Clear()
{
    Key = LayerKey();
    Layer = TiledPicture();
    LastImage = nullptr;
    LastImageKey = 0;
    Last = {};
    LastChanged.clear();
}
