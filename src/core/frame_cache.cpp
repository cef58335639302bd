#include "core/frame_cache.h"

#include "core/basis.h"
#include "core/compass.h"
#include "platform/canvas.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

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

// The parts of a frame value the layer is painted from, and the one place that names
// them: the window's size and layout, the colours of the background, the scale's top,
// the rose and the north indicator, the screenshot border, the scale's top speed and
// the north indicator's kind. Every other part is as a new frame value has it (the
// rose north-up); a part that changes the layer and is not copied here would leave a
// stale layer, which the frame cache's tests and fuzz target show.
FrameValue LayerFrame(const FrameValue& f)
{
    FrameValue l;
    l.Width = f.Width, l.Height = f.Height, l.Layout = f.Layout;
    l.Colours.BG = f.Colours.BG, l.Colours.TOP = f.Colours.TOP, l.Colours.ROSE = f.Colours.ROSE;
    l.Colours.NORTH = f.Colours.NORTH;
    l.ScreenshotBorder = f.ScreenshotBorder;
    l.TopSpeed = f.TopSpeed;
    l.NorthNeedle = f.NorthNeedle;
    return l;
}

FrameCache::LayerKey KeyOf(const FrameValue& f, const QImage& image, bool smooth, const FrameCache::Boxes& speed)
{
    return {LayerFrame(f), image.format(), smooth, !f.CourseUp && RoseClearOf(f, speed)};
}

bool InLayer(FramePart part, const FrameCache::LayerKey& k)
{
    return part == FramePart::Background || part == FramePart::SpeedScale || (part == FramePart::Rose && k.RoseInLayer);
}

// Painted in bands of rows, so that even a large screen never needs a second image
// of its size while the layer is made.
TiledPicture PaintLayer(const FrameCache::LayerKey& k, TPictureStore& pictures)
{
    constexpr int bandRows = 8 * TiledPicture::Side;
    const FrameValue& f = k.Frame;
    TiledPicture layer(QSize(f.Width, f.Height));
    QImage band(f.Width, std::min(bandRows, f.Height), k.Format);
    for (int top = 0; top < f.Height; top += bandRows) {
        TCanvas canvas(&band, &pictures);
        canvas.SetAntialiasing(k.Smooth);
        canvas.SetOrigin(QPoint(0, top));
        canvas.SetClip(QRect(0, top, f.Width, band.height()));
        for (const FramePart part : FrameParts)
            if (InLayer(part, k)) DrawFramePart(canvas, f, part);
        canvas.EndPaint();
        layer.Take(band, top);
    }
    return layer;
}

// A box widened to whole cells of an 8-pixel grid. The ground of a frame is then made
// of fewer bands, and boxes in a band share their edges: what goes to the screen is
// a region of fewer rectangles, while little is put back that did not change.
QRect OnGrid(const QRect& box)
{
    if (box.isEmpty()) return box;
    constexpr int Cell = 8;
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

bool Overlap(const FrameCache::Boxes& boxes, const QRegion& region)
{
    return std::any_of(boxes.begin(), boxes.end(), [&region](const QRect& r) { return region.intersects(r); });
}

// Two rectangles of one style whose corners differ in one edge paint otherwise only
// between the two places of that edge (the top of the speed bar): that band's
// painted box, or an empty box for any other pair.
QRect MovedEdgeBand(const TCanvasOp& before, const TCanvasOp& now)
{
    if (now.Kind != TCanvasOpKind::Rectangle || before.Kind != now.Kind || now.Points.size() != 2 ||
        before.Points.size() != 2)
        return QRect();
    TCanvasOp band = now;
    band.Points = before.Points;
    if (!(band == before)) return QRect();
    const QRect a = QRect(before.Points[0], before.Points[1]).normalized(), b = QRect(now.Points[0], now.Points[1]).normalized();
    const int same = (a.left() == b.left()) + (a.right() == b.right()) + (a.top() == b.top()) + (a.bottom() == b.bottom());
    if (same != 3) return QRect();
    if (a.top() != b.top()) band.Points = {{a.left(), a.top()}, {a.right(), b.top()}};
    else if (a.bottom() != b.bottom()) band.Points = {{a.left(), a.bottom()}, {a.right(), b.bottom()}};
    else if (a.left() != b.left()) band.Points = {{a.left(), a.top()}, {b.left(), a.bottom()}};
    else band.Points = {{a.right(), a.top()}, {b.right(), a.bottom()}};
    return PaintedBox(band);
}

// Adds the ground of what one part draws otherwise than the frame before: the boxes of
// the operations of either frame left over when the two are matched in order (a
// rectangle that moved one edge gives only the band between). Matched operations
// paint the same pixels in the same order, so a glyph or a line that stays in its
// place is not drawn again when its neighbours change.
void AddChangedGround(FrameCache::Boxes& ground, const std::vector<TCanvasOp>& before,
                      const std::vector<TCanvasOp>& now)
{
    std::vector<bool> kept(before.size());
    std::vector<const TCanvasOp*> added;
    auto from = before.begin();
    for (const TCanvasOp& op : now) {
        const auto found = std::find(from, before.end(), op);
        if (found == before.end()) {
            added.push_back(&op);
            continue;
        }
        kept[size_t(found - before.begin())] = true;
        from = found + 1;
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (kept[i]) continue;
        const auto moved = std::find_if(added.begin(), added.end(), [&](const TCanvasOp* op) {
            return !MovedEdgeBand(before[i], *op).isEmpty();
        });
        if (moved == added.end()) {
            Join(ground, OnGrid(PaintedBox(before[i])));
            continue;
        }
        Join(ground, OnGrid(MovedEdgeBand(before[i], **moved)));
        added.erase(moved);
    }
    for (const TCanvasOp* op : added) Join(ground, OnGrid(PaintedBox(*op)));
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

// The tile as indices into a palette of its colours (the smoothed edges of strokes
// on the background), when it has no more than 256; a null image otherwise.
QImage Indexed(const QImage& image, QRect r, std::vector<QRgb>& palette)
{
    std::unordered_map<QRgb, uchar> index;
    QImage indices(r.size(), QImage::Format_Alpha8);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indices.scanLine(y - r.top());
        for (int x = r.left(); x <= r.right(); ++x) {
            auto [at, added] = index.try_emplace(row[x], uchar(palette.size()));
            if (added) {
                if (palette.size() == 256) {
                    palette.clear();
                    return QImage();
                }
                palette.push_back(row[x]);
            }
            out[x - r.left()] = at->second;
        }
    }
    return indices;
}

} // namespace

TiledPicture::TiledPicture(const QImage& image) : TiledPicture(image.size()) { Take(image, 0); }

TiledPicture::TiledPicture(QSize size)
    : Extent(size), Columns((size.width() + Side - 1) / Side)
{
    Tiles.resize(static_cast<size_t>(Columns) * ((size.height() + Side - 1) / Side));
}

void TiledPicture::Take(const QImage& band, int top)
{
    if (band.width() != Extent.width() || band.depth() != 32 || top % Side != 0) return;
    const int last = std::min(top + band.height(), Extent.height()) - 1;
    for (int ty = top / Side; ty * Side <= last; ++ty)
        for (int tx = 0; tx < Columns; ++tx) {
            const QRect r = QRect(tx * Side, ty * Side - top, Side, Side) & QRect(0, 0, band.width(), last - top + 1);
            Tile& tile = Tiles[static_cast<size_t>(ty) * Columns + tx];
            tile.Colour = reinterpret_cast<const QRgb*>(band.constScanLine(r.top()))[r.left()];
            if (SingleColour(band, r)) {
                tile.Detail = -1;
                continue;
            }
            if (tile.Detail < 0) {
                tile.Detail = int(Details.size());
                Details.emplace_back();
            }
            Detail& detail = Details[size_t(tile.Detail)];
            detail = Detail();
            detail.Indices = Indexed(band, r, detail.Palette);
            if (detail.Indices.isNull()) detail.Pixels = band.copy(r);
        }
}

void TiledPicture::CopyTo(QImage& target, QRect rect) const
{
    rect &= QRect(QPoint(0, 0), Extent);
    if (rect.isEmpty() || target.size() != Extent || target.depth() != 32) return;
    // Row by row, so the target is written in order; a run of plain tiles of one
    // colour is one fill.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        const Tile* row = &Tiles[static_cast<size_t>(y / Side) * Columns];
        const int inTile = y % Side;
        for (int x = rect.left(); x <= rect.right();) {
            const Tile& tile = row[x / Side];
            int end = std::min(rect.right(), (x / Side + 1) * Side - 1);
            const Detail* detail = tile.Detail < 0 ? nullptr : &Details[size_t(tile.Detail)];
            if (!detail) {
                for (const Tile* next = &tile + 1; end < rect.right() && next->Detail < 0 && next->Colour == tile.Colour; ++next)
                    end = std::min(rect.right(), end + Side);
                std::fill(line + x, line + end + 1, tile.Colour);
            } else if (!detail->Pixels.isNull()) {
                std::memcpy(line + x, detail->Pixels.constScanLine(inTile) + (x % Side) * 4, size_t(end - x + 1) * 4);
            } else {
                const uchar* indices = detail->Indices.constScanLine(inTile) + x % Side;
                for (int i = x; i <= end; ++i) line[i] = detail->Palette[indices[i - x]];
            }
            x = end + 1;
        }
    }
}

qsizetype TiledPicture::Bytes() const
{
    qsizetype bytes = static_cast<qsizetype>(Tiles.size() * sizeof(Tile) + Details.capacity() * sizeof(Detail));
    for (const Detail& d : Details)
        bytes += d.Pixels.sizeInBytes() + d.Indices.sizeInBytes() + qsizetype(d.Palette.capacity() * sizeof(QRgb));
    return bytes;
}

void FrameCache::Draw(TCanvas& canvas, const FrameValue& value)
{
    QImage* image = canvas.PaintsOnly() ? canvas.Target() : nullptr;
    if (!image || image->depth() != 32 || image->size() != QSize(value.Width, value.Height)) {
        Clear();
        DrawFrame(canvas, value);
        if (image) LastChanged = image->rect();
        return;
    }
    const FrameValue& frame = ShownFrame(value);
    // What each part draws now, the parts of the layer aside.
    std::array<PartDrawing, PartCount> now;
    for (const FramePart part : FrameParts)
        if (part != FramePart::Background && part != FramePart::SpeedScale) now[size_t(part)] = Recorded(frame, part);
    Boxes speed = now[size_t(FramePart::SpeedMarks)].Ground;
    const Boxes& figures = now[size_t(FramePart::SpeedFigures)].Ground;
    speed.insert(speed.end(), figures.begin(), figures.end());
    const LayerKey key = KeyOf(frame, *image, canvas.Antialiasing(), speed);
    if (key.RoseInLayer) now[size_t(FramePart::Rose)] = PartDrawing();
    canvas.EndPaint();
    const bool sameLayer = key == Key && Layer.Size() == image->size();
    const bool sameImage = LastImage == image && LastImageKey == image->cacheKey();
    if (!sameLayer) {
        Key = key;
        Layer = PaintLayer(key, GlyphPictures());
    }
    const std::array<bool, PartCount> redraw =
        PartsToRedraw(now, sameLayer && sameImage ? Boxes() : Boxes{image->rect()}, image->rect());
    for (const QRect& r : LastChanged) Layer.CopyTo(*image, r);
    canvas.SetClip(LastChanged);
    for (const FramePart part : FrameParts)
        if (redraw[size_t(part)]) DrawFramePart(canvas, frame, part);
    canvas.SetClip(QRegion());
    canvas.EndPaint();
    Last = std::move(now);
    LastImage = image;
    LastImageKey = image->cacheKey();
}

// The ground to put the layer back on: all of it over a new ground (the whole
// image), else what the parts over the layer draw otherwise than the frame before.
// Every part over the layer that reaches that ground is drawn again, inside it only.
// Ground beyond the image is no ground: a part that changed only there (a maximum far
// above the scale) is not drawn again, for an empty clip would let it paint anywhere.
std::array<bool, FrameCache::PartCount> FrameCache::PartsToRedraw(const std::array<PartDrawing, PartCount>& now,
                                                                 Boxes ground, const QRect& image)
{
    for (size_t i = 0; i < PartCount; ++i)
        if (now[i].Ops != Last[i].Ops) AddChangedGround(ground, Last[i].Ops, now[i].Ops);
    LastChanged = QRegion();
    for (const QRect& box : ground) LastChanged += box & image;
    std::array<bool, PartCount> redraw{};
    for (size_t i = 0; i < PartCount; ++i) redraw[i] = now[i].OverLayer && Overlap(now[i].Ground, LastChanged);
    return redraw;
}

QRegion FrameCache::Changed() const
{
    return LastChanged;
}

void FrameCache::Clear()
{
    Key = LayerKey();
    Layer = TiledPicture();
    LastImage = nullptr;
    LastImageKey = 0;
    Last = {};
    LastChanged = QRegion();
}
