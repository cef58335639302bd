// Frames drawn over a picture of what stays the same from one frame to the next.
//
// The background, the speed scale with its top label and, north-up, the compass rose
// depend on the window's size, the layout, the scheme, the options and the edge
// mode alone. They are painted once into a picture (the layer). Each frame, every
// other part is first recorded and its operations matched in order with those of the
// frame before. Where matched operations alone paint, the image stays as it is; on
// the ground of the others (a changed digit, the arrow's old and new place) the layer
// is put back and every part that reaches that ground is drawn again inside it, in
// the order of DrawFrame, so the image is the one DrawFrame paints. Course-up, the
// rose turns with the course.
//
// The layer is kept in square tiles, a tile of a single colour as that colour only
// and a tile of few colours (the smoothed edges of strokes on the background) as a
// palette and a byte a pixel: the picture of a mostly plain screen takes a fraction
// of a full image's memory.
#pragma once

#include "core/frame.h"

#include <QImage>
#include <QRegion>

#include "platform/canvas.h"

#include <array>
#include <iterator>
#include <vector>

// An opaque picture of 32-bit pixels, kept as tiles.
class TiledPicture {
public:
    static constexpr int Side = 32; // of a tile

    TiledPicture() = default;
    explicit TiledPicture(const QImage& image);
    // A picture of the size, its tiles of colour 0 until bands are taken into it.
    explicit TiledPicture(QSize size);
    // Takes the band of rows starting at row `top` (a multiple of Side) from an image
    // of the picture's width; rows beyond the picture are left out.
    void Take(const QImage& band, int top);
    // Copies the picture's pixels inside `rect` to the same place in `target`, an
    // image of the picture's size and format.
    void CopyTo(QImage& target, QRect rect) const;
    QSize Size() const { return Extent; }
    qsizetype Bytes() const; // the memory the tiles take

private:
    // The pixels of a tile that is not plain.
    struct Detail {
        std::vector<QRgb> Palette; // the colours of a tile of up to 256
        QImage Indices;            // of such a tile: each pixel's place in the palette
        QImage Pixels;             // any other tile, as it is
    };
    // Most tiles are plain: a tile is its colour, or the place of its detail.
    struct Tile {
        QRgb Colour = 0; // of every pixel of a plain tile
        int Detail = -1; // in Details, for a tile that is not plain
    };
    QSize Extent;
    int Columns = 0;
    std::vector<Tile> Tiles;
    std::vector<Detail> Details;
};

class FrameCache {
public:
    // The glyph pictures are kept in the store given, or else in the cache's own.
    explicit FrameCache(TPictureStore* pictures = nullptr) : SharedPictures(pictures) {}

    // Paints the frame on the canvas as DrawFrame does. A canvas that records, or whose
    // image is not of 32-bit pixels, gets DrawFrame itself.
    void Draw(TCanvas& canvas, const FrameValue& frame);
    // The part of the image the last Draw changed.
    QRegion Changed() const;
    // Forgets the layer and the frame drawn (frees the layer's memory).
    void Clear();
    // The memory the layer takes.
    qsizetype LayerBytes() const { return Layer.Bytes(); }
    // The pictures of the glyphs of the frames, kept while the cache lives: the layer
    // is painted with them, and the canvas the frames are drawn on may share them.
    TPictureStore& GlyphPictures() { return SharedPictures ? *SharedPictures : OwnPictures; }

    // What the layer is painted from, and nothing else.
    struct LayerKey {
        FrameValue Frame; // the parts of the frame value that feed the layer (LayerFrame)
        QImage::Format Format = QImage::Format_Invalid;
        bool Smooth = true;
        bool RoseInLayer = false; // north-up, and nothing drawn before the rose reaches it
        bool operator==(const LayerKey&) const = default;
    };

    // Boxes of ground; they may overlap.
    using Boxes = std::vector<QRect>;
    // What one part of a frame draws, and the ground it covers.
    struct PartDrawing {
        bool OverLayer = false; // drawn over the layer, not in it
        std::vector<TCanvasOp> Ops;
        Boxes Ground;
    };
    static constexpr size_t PartCount = std::size(FrameParts);

private:
    std::array<bool, PartCount> PartsToRedraw(const std::array<PartDrawing, PartCount>& now, Boxes ground, const QRect& image);

    LayerKey Key;
    TiledPicture Layer;
    TPictureStore* SharedPictures;
    TPictureStore OwnPictures;
    // The image of the last frame, its contents' key when that frame ended, and what
    // each of its parts drew.
    const QImage* LastImage = nullptr;
    qint64 LastImageKey = 0;
    std::array<PartDrawing, PartCount> Last;
    QRegion LastChanged;
};
