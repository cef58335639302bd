// The stroke font: glyph strokes and their mapping to the canvas, pen widths,
// advances, character steps and the smaller decimals of number texts.
#include "core/stroke_font.h"
#include "support/canvas_ops.h"

#include <QImage>

#include <algorithm>

namespace {

class FontTest : public ::testing::Test {
protected:
    // The operations of one glyph drawn alone at (X, Y); its advance in *advance.
    std::vector<TCanvasOp> Glyph(QChar ch, int X, int Y, int h, int v, int* advance = nullptr)
    {
        TRecordingCanvas c;
        const int adv = DrawGlyph(c, X, Y, ch, 0x123456, h, v);
        if (advance) *advance = adv;
        return c.Ops;
    }
};

TEST_F(FontTest, PenWidthIsTwoAndAHalfTimesHSizeRoundedHalfToEven)
{
    const struct { int hsize, width; } cases[] = {{1, 2}, {2, 5}, {3, 8}, {5, 12}, {7, 18}, {17, 42}, {25, 62}, {41, 102}};
    for (const auto& c : cases) {
        TRecordingCanvas canvas;
        DrawGlyph(canvas, 0, 0, QLatin1Char('H'), 0x0000FF, c.hsize, 3);
        EXPECT_EQ(canvas.Pen().Width, c.width) << "HSize " << c.hsize;
        for (const LineOp& l : LinesOf(canvas.Ops)) EXPECT_EQ(l.Width, c.width) << "HSize " << c.hsize;
        EXPECT_EQ(canvas.Pen().Color, 0x0000FFu);
        EXPECT_EQ(canvas.Brush().Style, TBrushStyle::bsSolid);
    }
}

TEST_F(FontTest, GridPointsMapWithSeparateHorizontalAndVerticalFactors)
{
    // "4": M0,0 L0,5 L6,5 M6,0 L6,10 at (100, 200) with 3 pixels per unit across, 5 down.
    const auto ops = Glyph(QLatin1Char('4'), 100, 200, 3, 5);
    ASSERT_EQ(ops.size(), 5u);
    EXPECT_EQ(ops[0].Kind, TCanvasOpKind::MoveTo);
    EXPECT_EQ(ops[0].Points[0], QPoint(100, 200));
    const auto lines = LinesOf(ops);
    const std::vector<LineOp> expected = {{{100, 200}, {100, 225}, 8, 0x123456},
                                          {{100, 225}, {118, 225}, 8, 0x123456},
                                          {{118, 200}, {118, 250}, 8, 0x123456}};
    EXPECT_EQ(lines, expected);
}

TEST_F(FontTest, AdvancesOfTheGlyphTable)
{
    const struct { char16_t ch; int advance; bool draws; } cases[] = {
        {u'0', 6, true},  {u'9', 6, true},  {u'A', 6, true},  {u'M', 8, true},  {u'm', 8, true},  {u'W', 10, true},
        {u'w', 10, true}, {u'#', 15, true}, {u'$', 10, true}, {u'%', 26, true}, {u'\u00C6', 8, true},
        {u'\u00E6', 8, true}, {u'\u00D8', 6, true}, {u'\u00C5', 6, true}, {u'\u00B0', 6, true}, {u',', 6, true},
        {31, -1, false},  {u' ', 6, false}, {u'!', 6, false}, {u'+', 6, false}, {u'?', 6, false},
        {u'\u00E9', 6, false}, {u'\u00D6', 6, false}, {30, 6, false}, {249, 6, false}, {0x20AC, 6, false}};
    for (const auto& c : cases) {
        int advance = 0;
        const auto ops = Glyph(QChar(c.ch), 10, 10, 4, 4, &advance);
        EXPECT_EQ(advance, c.advance) << "code " << int(c.ch);
        EXPECT_EQ(!ops.empty(), c.draws) << "code " << int(c.ch);
    }
}

TEST_F(FontTest, LowerCaseDrawsExactlyAsUpperCase)
{
    for (char16_t lower = u'a'; lower <= u'z'; ++lower)
        EXPECT_TRUE(SameOps(Glyph(QChar(lower), 7, 9, 3, 4), Glyph(QChar(char16_t(lower - 32)), 7, 9, 3, 4)))
            << char(lower);
    for (auto [lower, upper] : {std::pair{u'\u00E5', u'\u00C5'}, {u'\u00E6', u'\u00C6'}, {u'\u00F8', u'\u00D8'}})
        EXPECT_TRUE(SameOps(Glyph(QChar(lower), 7, 9, 3, 4), Glyph(QChar(upper), 7, 9, 3, 4)));
}

TEST_F(FontTest, ZeroHasANarrowCentreDotThatTheLetterOLacks)
{
    const int h = 10, v = 10; // pen 25; the dot's pen Round(25 * 0.66) = Round(16.5) = 16 or 17 by the constant
    const auto zero = Glyph(QLatin1Char('0'), 0, 0, h, v);
    const auto oh = Glyph(QLatin1Char('O'), 0, 0, h, v);
    ASSERT_EQ(zero.size(), oh.size() + 2);
    EXPECT_TRUE(SameOps(std::vector<TCanvasOp>(zero.begin(), zero.begin() + oh.size()), oh));
    const TCanvasOp& dot = zero.back();
    EXPECT_EQ(dot.Kind, TCanvasOpKind::LineTo);
    EXPECT_EQ(dot.Points[0], QPoint(30, 50));
    EXPECT_EQ(dot.Points[1], QPoint(30, 50));
    EXPECT_LT(dot.PenWidth, 25);
    EXPECT_GE(dot.PenWidth, 16);

    const struct { int hsize, normal, narrow; } widths[] = {{2, 5, 3}, {4, 10, 7}, {6, 15, 10}, {41, 102, 67}};
    for (const auto& w : widths) {
        TRecordingCanvas c;
        DrawGlyph(c, 0, 0, QLatin1Char('0'), 0, w.hsize, w.hsize);
        EXPECT_EQ(c.Ops.back().PenWidth, w.narrow) << "HSize " << w.hsize;
        EXPECT_EQ(c.Pen().Width, w.normal) << "the width is restored after the dot";
    }
}

TEST_F(FontTest, RingOfAAndDegreeSignUseTheNarrowPens)
{
    // Å: the ring with half the pen (ties to even), above the cell.
    const auto ring = Glyph(QChar(u'\u00C5'), 0, 100, 5, 5);
    const auto ringLines = LinesOf(ring);
    ASSERT_EQ(ringLines.size(), 10u); // 5 + 1 lines of the letter, 4 of the ring
    EXPECT_EQ(ringLines.back().Width, 6);            // Round(12 * 0.5)
    EXPECT_EQ(ringLines.back().To, QPoint(10, 95));  // L2,-1
    EXPECT_EQ(ringLines.front().Width, 12);
    const auto degree = Glyph(QChar(u'\u00B0'), 0, 0, 5, 5);
    for (const LineOp& l : LinesOf(degree)) EXPECT_EQ(l.Width, 8); // Round(12 * 0.66) = Round(7.92)
}

// Glyph origins of a text: each glyph's operations are those of the glyph drawn alone at that origin.
::testing::AssertionResult TextIsGlyphsAt(const QString& text, int X, int Y, int h, int v, const std::vector<int>& xs)
{
    TRecordingCanvas c;
    DrawGlyphText(c, X, Y, text, 0x123456, h, v);
    std::vector<TCanvasOp> expected;
    for (int i = 0; i < text.size(); ++i) {
        TRecordingCanvas one;
        DrawGlyph(one, xs[i], Y, text[i], 0x123456, h, v);
        expected.insert(expected.end(), one.Ops.begin(), one.Ops.end());
    }
    return SameOps(c.Ops, expected);
}

TEST_F(FontTest, GlyphTextStepsByAdvancePlusPenAndGap)
{
    // A latitude: eleven characters, the separator, the hemisphere letter.
    const QString latitude = QStringLiteral("12\u00B034.56789") + QChar(31) + QStringLiteral("N");
    std::vector<int> xs;
    for (int i = 0; i < 11; ++i) xs.push_back(500 + 63 * i);
    xs.push_back(500 + 693);
    xs.push_back(500 + 714);
    EXPECT_TRUE(TextIsGlyphsAt(latitude, 500, 40, 6, 6, xs));

    // Wide glyphs: M (8) steps Round(12.5 * h), W (10) Round(14.5 * h), a blank Round(10.5 * h).
    EXPECT_TRUE(TextIsGlyphsAt(QStringLiteral("MW A"), 0, 0, 3, 3, {0, 38, 82, 114}));
    EXPECT_TRUE(TextIsGlyphsAt(QStringLiteral("MW A"), 0, 0, 5, 2, {0, 62, 134, 186}));
}

TEST_F(FontTest, EmptyTextLeavesTheCanvasAsItWas)
{
    TRecordingCanvas c;
    c.Pen().Width = 3;
    c.Pen().Color = 0xABCDEF;
    c.Brush().Style = TBrushStyle::bsClear;
    DrawGlyphText(c, 5, 5, QString(), 0x111111, 9, 9);
    EXPECT_TRUE(c.Ops.empty());
    EXPECT_EQ(c.Pen().Width, 3);
    EXPECT_EQ(c.Pen().Color, 0xABCDEFu);
    EXPECT_EQ(c.Brush().Style, TBrushStyle::bsClear);
}

struct DecimalCase {
    const char* text;
    int hsize, vsize;
    // Each drawn character: its index in the text, origin offset, sizes.
    struct Char { int index, dx, dy, h, v; };
    std::vector<Char> chars;
};

TEST_F(FontTest, DecimalTextDrawsTheDecimalsSmallerAndLower)
{
    const DecimalCase cases[] = {
        {"12.5", 41, 46, {{0, 0, 0, 41, 46}, {1, 415, 0, 41, 46}, {3, 830, 134, 25, 28}}},
        {"12.5", 29, 33, {{0, 0, 0, 29, 33}, {1, 296, 0, 29, 33}, {3, 592, 96, 17, 20}}},
        {"128", 7, 7, {{0, 0, 0, 7, 7}, {1, 67, 0, 7, 7}, {2, 134, 0, 7, 7}}},
        {".5", 7, 7, {{1, 0, 19, 4, 4}}},            // Round(4.2), Round(4.2), Round(4 * 12 * 0.4)
        {"16.0", 7, 7, {{0, 0, 0, 7, 7}, {1, 67, 0, 7, 7}, {3, 134, 19, 4, 4}}},
    };
    const int X = 300, Y = 120;
    for (const DecimalCase& c : cases) {
        TRecordingCanvas rec;
        const QString text = QString::fromLatin1(c.text);
        DrawDecimalText(rec, X, Y, text, 0x00FF00, c.hsize, c.vsize);
        std::vector<TCanvasOp> expected;
        for (const auto& ch : c.chars) {
            TRecordingCanvas one;
            DrawGlyph(one, X + ch.dx, Y + ch.dy, text[ch.index], 0x00FF00, ch.h, ch.v);
            expected.insert(expected.end(), one.Ops.begin(), one.Ops.end());
        }
        EXPECT_TRUE(SameOps(rec.Ops, expected)) << c.text << " " << c.hsize << "/" << c.vsize;
        EXPECT_EQ(rec.Pen().Width, 1) << c.text;
    }
    // The 5 of 12.5 at 41/46 is drawn with Round(62.5) = 62.
    TRecordingCanvas rec;
    DrawDecimalText(rec, 0, 0, QStringLiteral("12.5"), 0, 41, 46);
    EXPECT_EQ(LinesOf(rec.Ops).front().Width, 102);
    EXPECT_EQ(LinesOf(rec.Ops).back().Width, 62);
}

TEST_F(FontTest, EmptyDecimalTextStillEndsWithPenWidthOne)
{
    TRecordingCanvas rec;
    rec.Pen().Width = 9;
    DrawDecimalText(rec, 10, 10, QString(), 0, 20, 20);
    EXPECT_TRUE(rec.Ops.empty());
    EXPECT_EQ(rec.Pen().Width, 1);
}

TEST_F(FontTest, GlyphsPaintTheirStrokesOnTheImage)
{
    // A large "1" on a black image: its vertical stroke is painted in the text colour,
    // the empty right half of the cell is not.
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::black);
    TCanvas canvas(&image);
    DrawGlyphText(canvas, 20, 20, QStringLiteral("1"), 0x00FFFF, 10, 15); // yellow
    canvas.EndPaint();
    EXPECT_EQ(image.pixelColor(50, 100), QColor(255, 255, 0)); // x 20 + 3 * 10, half way down
    EXPECT_EQ(image.pixelColor(75, 100), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(40, 170), QColor(255, 255, 0)); // the foot at y 20 + 10 * 15
}

TEST_F(FontTest, RepeatedGlyphsPaintAsTheirStrokes)
{
    // A painting canvas may put a glyph on as a picture of its strokes drawn before; the
    // recording canvas always strokes. Both give the same pixels, smoothed or not, at any
    // size, colour and place.
    const QString text = QStringLiteral("0123456789:.,-/ABCMWQR\u00C5\u00C6\u00D8\u00B0#$%");
    const struct { int h, v; TColor colour; bool smooth; QPoint at; } cases[] = {
        {6, 6, 0x0000FF, true, {10, 30}}, {6, 6, 0x0000FF, true, {13, 37}}, {3, 5, 0x00FF00, false, {5, 40}},
        {17, 20, 0xFFFFFF, true, {0, 60}}, {1, 1, 0x808080, true, {2, 20}}, {2, 7, 0x102030, false, {7, 50}}};
    for (const auto& c : cases) {
        QImage painted(2400, 400, QImage::Format_RGB32), stroked(2400, 400, QImage::Format_RGB32);
        TPictureStore pictures;
        qsizetype keptAfterFirst = 0;
        for (int round = 0; round < 2; ++round) { // the second round uses the kept pictures
            painted.fill(QColor(20, 40, 60));
            stroked.fill(QColor(20, 40, 60));
            TCanvas a(&painted, &pictures);
            TRecordingCanvas b(&stroked);
            a.SetAntialiasing(c.smooth);
            b.SetAntialiasing(c.smooth);
            DrawGlyphText(a, c.at.x(), c.at.y(), text, c.colour, c.h, c.v);
            DrawGlyphText(b, c.at.x(), c.at.y(), text, c.colour, c.h, c.v);
            EXPECT_EQ(a.PenPos(), b.PenPos());
            EXPECT_EQ(a.Pen().Width, b.Pen().Width);
            a.EndPaint();
            b.EndPaint();
            int worst = 0;
            for (int y = 0; y < painted.height(); ++y) {
                const QRgb* p = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
                const QRgb* q = reinterpret_cast<const QRgb*>(stroked.constScanLine(y));
                for (int x = 0; x < painted.width(); ++x)
                    worst = std::max({worst, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                      std::abs(qBlue(p[x]) - qBlue(q[x]))});
            }
            EXPECT_LE(worst, 2) << "sizes " << c.h << "/" << c.v << (c.smooth ? " smoothed" : " hard") << " round " << round;
            EXPECT_NE(painted.pixelColor(c.at.x() + c.h * 3, c.at.y() + c.v * 5), QColor(20, 40, 60)) << "the 0's centre dot";
            if (round == 0) keptAfterFirst = pictures.Bytes();
        }
        EXPECT_EQ(pictures.Bytes(), keptAfterFirst) << "the second round paints no picture anew";
        EXPECT_EQ(pictures.Bytes() > 0, c.h >= 2) << "pictures of pens of 4 pixels and more";
    }
}

} // namespace
