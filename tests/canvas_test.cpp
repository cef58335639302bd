// The canvas: rectangles and ellipses between two corners with the right and bottom
// edges left out, pens of width 0 and wider with round ends, clear and solid brushes,
// polygons, text, and the record of the recording canvas.
#include "support/test_support.h"

#include "platform/canvas.h"

#include <QImage>

namespace {

// Every surface starts filled with this colour, so a pixel that still equals it counts as
// untouched by the drawing.
const QColor Paper(255, 255, 255);

// The image is declared before the canvas because members are built in declaration order, and the
// canvas takes the image's address in its constructor.
struct Surface {
    QImage Image{64, 64, QImage::Format_RGB32};
    explicit Surface(bool smooth = true) : Canvas(&Image)
    {
        Image.fill(Paper);
        Canvas.SetAntialiasing(smooth);
    }
    TCanvas Canvas;
    QColor At(int x, int y)
    {
        // Painting is ended before the image is read, so the pixels seen are the finished ones.
        // The tests go on drawing after such a read, so a check may stand between two drawing
        // calls.
        Canvas.EndPaint();
        return Image.pixelColor(x, y);
    }
    // The pixels of a colour in a row, as [first, last]; (-1, -1) when none.
    std::pair<int, int> Run(int y, const QColor& c)
    {
        Canvas.EndPaint();
        // Only the outermost matches are kept, so a gap between them goes unnoticed: a row with
        // just pixels 10 and 29 in the colour also gives (10, 29).
        int first = -1, last = -1;
        for (int x = 0; x < Image.width(); ++x)
            if (Image.pixelColor(x, y) == c) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
};

TEST(CanvasTest, RectangleCoversItsCornersButNotTheRightAndBottomEdges)
{
    for (bool smooth : {true, false})
        for (int pen : {0, 1}) {
            Surface s(smooth);
            s.Canvas.Pen().Width = pen;
            // Canvas colours hold red in the lowest byte and blue in the third, the reverse of the
            // usual RGB hex order, so 0x0000FF is compared with QColor(255, 0, 0) below.
            s.Canvas.Pen().Color = 0x0000FF;
            // Pen and brush share one colour, so outline and fill form a single run and its ends
            // are the full extent of the rectangle.
            s.Canvas.Brush().Color = 0x0000FF;
            s.Canvas.Rectangle(10, 20, 30, 25);
            const QColor red(255, 0, 0);
            // The corners (10, 20) and (30, 25) should give columns 10 to 29 and rows 20 to 24;
            // the first, a middle and the last row are checked here, and the rows just outside
            // after them.
            for (int y : {20, 22, 24}) EXPECT_EQ(s.Run(y, red), std::make_pair(10, 29)) << "row " << y << " pen " << pen << " smooth " << smooth;
            EXPECT_EQ(s.Run(19, red), std::make_pair(-1, -1));
            EXPECT_EQ(s.Run(25, red), std::make_pair(-1, -1));
        }
}

TEST(CanvasTest, RectangleOutlineAndFillInTheirOwnColours)
{
    Surface s;
    s.Canvas.Pen().Width = 1;
    s.Canvas.Pen().Color = 0x000000;
    s.Canvas.Brush().Color = 0x00FF00;
    // With a pen of width 1 the outline lies on columns and rows 5 and 14, inside the excluded
    // edge at 15.
    s.Canvas.Rectangle(5, 5, 15, 15);
    EXPECT_EQ(s.At(5, 5), QColor(0, 0, 0));
    EXPECT_EQ(s.At(14, 14), QColor(0, 0, 0));
    EXPECT_EQ(s.At(14, 9), QColor(0, 0, 0));
    EXPECT_EQ(s.At(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(s.At(15, 10), Paper);
    // A clear brush leaves the inside as it was.
    Surface t;
    t.Canvas.Pen().Width = 1;
    t.Canvas.Pen().Color = 0x000000;
    t.Canvas.Brush().Style = TBrushStyle::bsClear;
    t.Canvas.Rectangle(5, 5, 15, 15);
    EXPECT_EQ(t.At(10, 10), Paper);
    EXPECT_EQ(t.At(5, 10), QColor(0, 0, 0));
}

TEST(CanvasTest, PenWidthZeroIsTheThinnestLineAndWidePensHaveRoundEnds)
{
    const QColor blue(0, 0, 255);
    for (bool smooth : {true, false}) {
        Surface s(smooth);
        s.Canvas.Pen().Color = 0xFF0000;
        s.Canvas.Pen().Width = 0;
        s.Canvas.MoveTo(5, 10);
        s.Canvas.LineTo(40, 10);
        EXPECT_EQ(s.At(20, 10), blue) << smooth;
        EXPECT_EQ(s.At(20, 9), Paper) << smooth;
        EXPECT_EQ(s.At(20, 11), Paper) << smooth;
        // The pen position is the end of the last line, and it survives the end of painting that
        // each pixel read above brings about.
        EXPECT_EQ(s.Canvas.PenPos(), QPoint(40, 10));

        // Width 9 from (10, 40) to (30, 40): 4 pixels either side, and round ends beyond the points.
        s.Canvas.Pen().Width = 9;
        s.Canvas.MoveTo(10, 40);
        s.Canvas.LineTo(30, 40);
        EXPECT_EQ(s.At(20, 36), blue) << smooth;
        EXPECT_EQ(s.At(20, 44), blue) << smooth;
        EXPECT_EQ(s.At(20, 46), Paper) << smooth;
        // Column 7 is 3 pixels before the starting point, within the half width of 4.5, so only an
        // end that reaches past the point can colour it.
        EXPECT_EQ(s.At(7, 40), blue) << "round end " << smooth;
        EXPECT_EQ(s.At(33, 40), blue) << "round end " << smooth;
        // This pixel is 4 left of and 4 above the starting point, about 5.7 away and so beyond the
        // radius of 4.5; a square end would have covered it.
        EXPECT_EQ(s.At(6, 36), Paper) << "no square corner " << smooth;
        // A line of no length is a round dot.
        s.Canvas.MoveTo(50, 50);
        s.Canvas.LineTo(50, 50);
        EXPECT_EQ(s.At(50, 50), blue) << smooth;
        EXPECT_EQ(s.At(53, 50), blue) << smooth;
        EXPECT_EQ(s.At(54, 54), Paper) << smooth;
    }
}

TEST(CanvasTest, EllipseAndPolygon)
{
    Surface s(false); // hard edges: every pixel is in or out
    s.Canvas.Pen().Width = 1;
    s.Canvas.Pen().Color = 0x000000;
    s.Canvas.Brush().Color = 0x00FFFF;
    s.Canvas.Ellipse(10, 10, 31, 31); // a circle of diameter 21 around (20, 20)
    EXPECT_EQ(s.At(20, 20), QColor(255, 255, 0));
    // Nine pixels off the centre both ways is about 12.7 away, outside the radius of 10.5, though
    // still within the bounding box.
    EXPECT_EQ(s.At(11, 11), Paper);
    EXPECT_EQ(s.At(20, 10), QColor(0, 0, 0));
    EXPECT_EQ(s.At(20, 31), Paper);

    s.Canvas.Brush().Style = TBrushStyle::bsClear;
    s.Canvas.Pen().Color = 0xFF0000;
    s.Canvas.Ellipse(40, 10, 61, 31);
    EXPECT_EQ(s.At(50, 20), Paper) << "a clear brush does not fill";

    s.Canvas.Brush().Style = TBrushStyle::bsSolid;
    s.Canvas.Brush().Color = 0x00FF00;
    s.Canvas.Pen().Color = 0x00FF00;
    // The left side runs from (10, 40) to (20, 60), so it is at x 12.5 on row 45 and at x 19 on
    // row 58. That puts (20, 45) inside and (12, 58) outside.
    s.Canvas.Polygon({{10, 40}, {30, 40}, {20, 60}});
    EXPECT_EQ(s.At(20, 45), QColor(0, 255, 0));
    EXPECT_EQ(s.At(12, 58), Paper);
}

TEST(CanvasTest, TextOutWritesInTheFontColourWithoutABoxOnAClearBrush)
{
    Surface s;
    s.Image = QImage(300, 80, QImage::Format_RGB32);
    s.Image.fill(Paper);
    // The canvas was built on the 64 by 64 image, so it is given the target again once the larger
    // one has taken its place.
    s.Canvas.SetTarget(&s.Image);
    s.Canvas.Font().Name = QStringLiteral("DejaVu Sans");
    s.Canvas.Font().Size = 30;
    s.Canvas.Font().Style = TFontStyles{.Bold = true};
    s.Canvas.Font().Color = 0x0000FF;
    s.Canvas.Brush().Style = TBrushStyle::bsClear;
    s.Canvas.TextOut(10, 10, QStringLiteral("HHHH"));
    s.Canvas.EndPaint();
    // Smoothed red on white keeps red at 255 and green equal to blue, as in (255, 128, 128).
    // Anything else that is not paper, such as a box or coloured fringes, counts as other.
    int red = 0, other = 0;
    for (int y = 0; y < s.Image.height(); ++y)
        for (int x = 0; x < s.Image.width(); ++x) {
            const QColor c = s.Image.pixelColor(x, y);
            if (c == QColor(255, 0, 0)) {
                ++red;
                EXPECT_GE(y, 10);
                EXPECT_GE(x, 10);
            } else if (c != Paper && (c.red() != 255 || c.green() != c.blue())) {
                ++other;
            }
        }
    // Without this lower bound a canvas that drew no text would pass, since a blank image has no
    // other colours either.
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0) << "only the text colour and its edges on the paper";
}

TEST(CanvasTest, RecordingCanvasKeepsEveryOperationWithItsPen)
{
    TRecordingCanvas c;
    c.Pen().Width = 4;
    c.Pen().Color = 0x112233;
    c.Brush().Color = 0x445566;
    c.MoveTo(1, 2);
    c.LineTo(3, 4);
    // The style changes between two operations, so the checks below can tell that each record
    // holds the brush as it was at the time of the call.
    c.Brush().Style = TBrushStyle::bsClear;
    c.Rectangle(0, 0, 10, 10);
    c.Ellipse(1, 1, 5, 5);
    c.Polygon({{0, 0}, {1, 0}, {0, 1}});
    c.Font().Name = QStringLiteral("X");
    c.Font().Size = 12;
    c.TextOut(7, 8, QStringLiteral("hi"));
    // Setting pen, brush or font adds no record, while MoveTo does. The assertion stops the test
    // here on a wrong count, before the records are indexed.
    ASSERT_EQ(c.Ops.size(), 6u);
    const TCanvasOpKind kinds[] = {TCanvasOpKind::MoveTo, TCanvasOpKind::LineTo, TCanvasOpKind::Rectangle,
                                   TCanvasOpKind::Ellipse, TCanvasOpKind::Polygon, TCanvasOpKind::TextOut};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(c.Ops[i].Kind, kinds[i]);
        EXPECT_EQ(c.Ops[i].PenWidth, 4);
        EXPECT_EQ(c.Ops[i].PenColor, 0x112233u);
    }
    // A line is recorded with its starting point as well as its end, so it can be read without the
    // MoveTo before it.
    EXPECT_EQ(c.Ops[1].Points, (std::vector<QPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(c.Ops[1].BrushStyle, TBrushStyle::bsSolid);
    EXPECT_EQ(c.Ops[2].BrushStyle, TBrushStyle::bsClear);
    EXPECT_EQ(c.Ops[4].Points.size(), 3u);
    EXPECT_EQ(c.Ops[5].Text, QStringLiteral("hi"));
    EXPECT_EQ(c.Ops[5].FontSize, 12);
    // The shapes and the text drawn after the line leave the pen position where the line ended.
    EXPECT_EQ(c.PenPos(), QPoint(3, 4));
    EXPECT_FALSE(c.PaintsOnly());
    QImage img(4, 4, QImage::Format_RGB32);
    TCanvas painting(&img);
    EXPECT_TRUE(painting.PaintsOnly());
}

// Inside a clip every pixel is what the same drawing paints without it, an operation
// that only reaches part of it included; outside it nothing changes.
TEST(CanvasTest, ClipKeepsThePixelsInsideItAndNothingElse)
{
    // Two separate boxes: columns 8 to 27 by rows 8 to 19, and columns 40 to 55 by rows 30 to 59.
    const QRegion clip = QRegion(8, 8, 20, 12) + QRegion(40, 30, 16, 30);
    QImage glyph(10, 10, QImage::Format_ARGB32_Premultiplied);
    // At half opacity a second painting of the same pixels would darken them, so a picture drawn
    // twice inside the clip would show up in the comparison.
    glyph.fill(QColor(0, 0, 200, 128));
    const auto draw = [&glyph](TCanvas& c) {
        c.Pen().Color = 0x0000C0;
        c.Pen().Width = 3;
        c.MoveTo(2, 2);
        c.LineTo(60, 50);  // crosses both boxes
        c.LineTo(60, 58);  // wholly outside
        c.Brush().Color = 0x00A000;
        c.Rectangle(20, 4, 50, 40);
        c.Ellipse(36, 40, 62, 63);
        c.Polygon({{0, 60}, {30, 10}, {12, 63}});
        // Covers columns 22 to 31 and rows 14 to 23, so only its upper left part falls within the
        // first box.
        c.Draw(22, 14, glyph);
        c.Draw(0, 40, glyph); // wholly outside
        // Just outside the box from x 40: the smoothed edge of the pen or a corner
        // of the round end reaches in.
        c.Pen().Width = 5;
        c.MoveTo(38, 34);
        c.LineTo(38, 56);
        c.MoveTo(38, 28);
        c.LineTo(38, 28);
    };
    for (const bool smooth : {true, false}) {
        Surface whole(smooth), clipped(smooth);
        draw(whole.Canvas);
        clipped.Canvas.SetClip(clip);
        draw(clipped.Canvas);
        clipped.Canvas.SetClip(QRegion());
        // The unclipped drawing supplies the expected value inside the clip, and the paper colour
        // supplies it outside. All 64 by 64 pixels are compared, up to the first that differs.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(clipped.At(x, y), clip.contains(QPoint(x, y)) ? whole.At(x, y) : Paper)
                    << x << "," << y << (smooth ? " smoothed" : " hard edges");
    }
}

TEST(CanvasTest, PicturesAreKeptUpToTheirBoundAndSharedByTheCanvasesGivenOneStore)
{
    const QImage picture(16, 16, QImage::Format_Alpha8); // 256 bytes
    // Two pictures of 256 bytes make 512 and fit; a third would make 768 and pass the bound.
    TPictureStore store(600);
    const TPictureKey first{{1, 2, 3}}, second{{1, 2, 4}}, third{{9, 9, 9}};
    store.Keep(first, {picture, QPoint(-2, -3), QPoint(5, 0)});
    store.Keep(first, {picture, QPoint(-2, -3), QPoint(6, 0)}); // kept again: counted once
    store.Keep(second, {picture, {}, {}});
    EXPECT_EQ(store.Bytes(), 512);
    ASSERT_NE(store.Find(first), nullptr);
    // Keeping a key again replaces its entry, so the later end point of 6 is found rather than 5.
    EXPECT_EQ(store.Find(first)->End, QPoint(6, 0));
    EXPECT_EQ(store.Find(third), nullptr);

    store.Keep(third, {picture, {}, {}}); // past the bound: the store starts afresh
    // A total of one picture shows that the second entry went as well, not just the first one
    // looked up below.
    EXPECT_EQ(store.Bytes(), 256);
    EXPECT_EQ(store.Find(first), nullptr);
    EXPECT_NE(store.Find(third), nullptr);

    EXPECT_EQ(store.Scratch(QSize(40, 10)).size(), QSize(40, 10));
    // Width and height grow separately: 40 by 10 followed by 20 by 30 gives 40 by 30. The scratch
    // picture can therefore be larger than the size asked for.
    EXPECT_EQ(store.Scratch(QSize(20, 30)).size(), QSize(40, 30)) << "grown to the largest asked for";

    QImage image(8, 8, QImage::Format_RGB32);
    // The store is declared before the canvas that uses it, so it is destroyed after that canvas.
    TCanvas shared(&image, &store), own(&image), other(&image);
    EXPECT_EQ(&shared.Pictures(), &store);
    EXPECT_NE(&own.Pictures(), &other.Pictures()) << "a canvas given no store keeps its own";
}

} // namespace
