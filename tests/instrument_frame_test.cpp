// One instrument frame: its parts in their places and colours, the course texts,
// the direction name's font, odd inputs and screens, and rendered pixels of whole
// frames on a 1920 x 1080 screen, drawn directly and from a sentence on the port.
#include "support/gps_receiver.h"
#include "support/instrument_support.h"
#include "support/net_peers.h"
#include "support/paint_counter.h"
#include "support/test_support.h"

#include "core/directions.h"
#include "core/frame.h"
#include "core/nmea.h"
#include "core/stroke_font.h"
#include "ui/instrument/layout.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QBackingStore>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QElapsedTimer>

namespace {

// Qt takes up its screen when the application object is made. An initialiser at this level runs
// before main and so before an application made there; SetUp would be too late. The pixel
// positions below count on 1920 x 1080.
const bool ScreenSet = UseOffscreenScreen(1920, 1080);

// No two are equal, so the pen or brush colour of a recorded operation tells which part of the
// frame it belongs to. With the colours of a real scheme, where speed and course can share one,
// the parts could not be told apart.
constexpr TColor Bg = 0x010101, Sog = 0x020202, Cog = 0x030303, North = 0x040404, Rose = 0x050505, Pos = 0x060606,
                 Top = 0x070707, Time = 0x080808, Bell = 0x090909;

// Compares the recorded drawing operations of a frame, not its pixels. The expected strokes come
// from the same glyph functions at the positions of the layout, so the tests check place, size,
// colour and order, not the shape of the letters.
class FrameTest : public FormTest {
protected:
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=6\r\n");
        MakeForm();
        // The size comes before LayOut, because the positions follow from the window's size and
        // the top speed.
        Form->resize(1920, 1080);
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeeds = {8, 16, 32}; });
        Form->Controls().RGTopSpeedLimit->SetItemIndex(1);
        // Put in directly, so that it is 16 whatever the unit makes of the selected item; LayOut
        // takes it on the next line.
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeed = 16; });
        Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
        // Written straight into the colours in force. A later ApplyColorScheme would replace them
        // with those of a scheme, and the filtering by colour would fail.
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
            chosen.Colours.BG = Bg, chosen.Colours.SOG = Sog, chosen.Colours.COG = Cog, chosen.Colours.NORTH = North, chosen.Colours.ROSE = Rose;
            chosen.Colours.POS = Pos, chosen.Colours.TOP = Top, chosen.Colours.TIME = Time, chosen.Colours.BELL = Bell;
        });
        // The first item gives the English names, which the course tests expect. SetDirectionNames
        // puts the selected set into the table that the drawing reads.
        Form->Controls().RGDirections->SetItemIndex(0);
        Form->Chooser().SetDirectionNames();
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
            chosen.SpeedUnit = QStringLiteral("Knots");
            chosen.BellIcon = QStringLiteral("$");
        });
        // With the bell off no strokes in its colour are expected; the bell test switches it on
        // itself.
        Form->Controls().CBSkibsUrAktivt->setChecked(false);
    }
    // Draws one frame and returns its operations by value, so a list stays valid when the next
    // frame is recorded. The position is the same for each call, and the expected texts must
    // repeat it exactly, character 31 before the hemisphere letter included.
    std::vector<TCanvasOp> Frame(const QString& sog, const QString& cog, const QString& time = QStringLiteral("12:00:00"))
    {
        auto& rec = RecordOn(*Form);
        DrawInstrument(*Form, ReadoutShowing(sog, cog, QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N"),
                                            QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E")),
                             time);
        return rec.Ops;
    }
    // Draws on a canvas of its own, so the expected strokes do not mix with those of the frame.
    std::vector<TCanvasOp> Glyphs(int x, int y, const QString& text, TColor colour, int h, int v)
    {
        TRecordingCanvas c;
        DrawGlyphText(c, x, y, text, colour, h, v);
        return c.Ops;
    }
    // The strokes (no filled shapes) of one colour.
    static std::vector<TCanvasOp> StrokesIn(const std::vector<TCanvasOp>& ops, TColor colour)
    {
        std::vector<TCanvasOp> out;
        // Filled shapes are left out because the course arrow is a polygon in the same colour as
        // the course figures; the course test counts it separately.
        for (const TCanvasOp& op : ops)
            if ((op.Kind == TCanvasOpKind::MoveTo || op.Kind == TCanvasOpKind::LineTo) && op.PenColor == colour) out.push_back(op);
        return out;
    }
    // The order of the parts matters, since the result is compared with the frame's operations one
    // after another.
    static std::vector<TCanvasOp> Concat(std::initializer_list<std::vector<TCanvasOp>> parts)
    {
        std::vector<TCanvasOp> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    }
};

TEST_F(FrameTest, DirectionSectors)
{
    // Eight sectors of 45 degrees, each centred on its name: north ends at 22.5, so 22 is N and 23
    // is NE, and from 337.5 it is north again, so 338 is N. Outside 0 to 360 the name is empty.
    // Text that is no number counts as 0 and gives N.
    const struct { const char* cog; const char* name; } cases[] = {
        {"0", "N"},    {"22", "N"},   {"23", "NE"},  {"67", "NE"}, {"68", "E"},   {"112", "E"},  {"113", "SE"},
        {"157", "SE"}, {"158", "S"},  {"202", "S"},  {"203", "SW"}, {"247", "SW"}, {"248", "W"}, {"292", "W"},
        {"293", "NW"}, {"337", "NW"}, {"338", "N"},  {"360", "N"},  {"361", ""},   {"-1", ""},   {"---", "N"},
        {"", "N"},     {"  5", "N"},  {" 45", "NE"}, {"abc", "N"},  {"99999", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CourseToDirection(QString::fromLatin1(c.cog), Form->Chooser().Choices().Directions), QString::fromLatin1(c.name)) << c.cog;
    // Local names are those of the table at the time of drawing.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.Directions[2] = QStringLiteral("\u00D8"); });
    // 90 degrees is two sectors from north and so takes entry 2 of the table.
    EXPECT_EQ(CourseToDirection(QStringLiteral("90"), Form->Chooser().Choices().Directions), QStringLiteral("\u00D8"));
}

TEST_F(FrameTest, Reciprocals)
{
    // Below 180 the course gains 180, from 180 on it loses 180: 179 gives 359, 180 gives 0. The
    // result is not brought into 0 to 359, so 400 gives 220. Subtracting also keeps the largest
    // int from overflowing.
    const struct { const char* cog; const char* opposite; } cases[] = {
        {"0", "180"}, {"5", "185"}, {"  5", "185"}, {" 45", "225"}, {"179", "359"}, {"180", "0"}, {"360", "180"},
        {"400", "220"}, {"-5", "175"}, {"---", "180"}, {"", "180"}, {"2147483647", "2147483467"},
    };
    for (const auto& c : cases) EXPECT_EQ(OppositeCourse(QString::fromLatin1(c.cog)), QString::fromLatin1(c.opposite)) << c.cog;
}

TEST_F(FrameTest, CourseFiguresDirectionAndReciprocal)
{
    // The figures are padded on the left to three places, and longer ones are not cut. Without a
    // course both direction and reciprocal stay empty, although CourseToDirection and
    // OppositeCourse would answer N and 180 for "---"; the frame has to leave them out itself.
    const struct { const char* cog; const char* shown; const char* direction; const char* opposite; } cases[] = {
        {"5", "  5", "N", "185"}, {"45", " 45", "NE", "225"}, {"180", "180", "S", "0"}, {"---", "---", "", ""},
        {"400", "400", "", "220"}, {"-5", " -5", "", "175"}, {"", "---", "", ""}, {"1234", "1234", "", "1054"},
    };
    const TForm1& f = *Form;
    for (const auto& c : cases) {
        const auto ops = Frame(QStringLiteral("5.0"), QString::fromLatin1(c.cog));
        // In drawing order: course, direction name, reciprocal. They share one colour, so a change
        // of order in the frame fails here too.
        const auto expected = Concat({Glyphs(f.Instrument().Layout().COGx, f.Instrument().Layout().COGy, QString::fromLatin1(c.shown), Cog, f.Instrument().Layout().COGhsize, f.Instrument().Layout().COGvsize),
                                      Glyphs(f.Instrument().Layout().DIRx, f.Instrument().Layout().DIRy, QString::fromLatin1(c.direction), Cog, f.Instrument().Layout().DIRhsize, f.Instrument().Layout().DIRvsize),
                                      Glyphs(f.Instrument().Layout().OPPx, f.Instrument().Layout().OPPy, QString::fromLatin1(c.opposite), Cog, f.Instrument().Layout().OPPhsize, f.Instrument().Layout().OPPvsize)});
        EXPECT_TRUE(SameOps(StrokesIn(ops, Cog), expected)) << c.cog;
        // The course arrow only when there is a course ("---" at rest, nothing before the first).
        int arrows = 0;
        // The brush colour separates the course arrow from polygons of other parts.
        for (const TCanvasOp& op : OpsOf(ops, TCanvasOpKind::Polygon)) arrows += op.BrushColor == Cog;
        EXPECT_EQ(arrows, QString::fromLatin1(c.shown) == QStringLiteral("---") ? 0 : 1) << c.cog;
    }
}

TEST_F(FrameTest, PositionBellTimeAndUnit)
{
    const TForm1& f = *Form;
    // The same form is used for both rounds, so the second shows what switching the bell on adds
    // to an otherwise equal frame.
    for (bool bell : {false, true}) {
        Form->Controls().CBSkibsUrAktivt->setChecked(bell);
        const auto ops = Frame(QStringLiteral("5.0"), QStringLiteral("90"), QStringLiteral("16:35:00"));
        EXPECT_TRUE(SameOps(StrokesIn(ops, Pos),
                            Concat({Glyphs(f.Instrument().Layout().POSx, f.Instrument().Layout().POSy1, QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N"), Pos, 6, 6),
                                    Glyphs(f.Instrument().Layout().POSx, f.Instrument().Layout().POSy2, QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E"), Pos, 6, 6)})));
        // Bell and time start at the same point. The nine blanks step over the eight characters of
        // "16:35:00" and one space, so the bell stands just after the time.
        EXPECT_TRUE(SameOps(StrokesIn(ops, Bell), bell ? Glyphs(252, 978, QStringLiteral("         $"), Bell, 6, 6) : std::vector<TCanvasOp>{}))
            << "bell " << bell;
        EXPECT_TRUE(SameOps(StrokesIn(ops, Time), Glyphs(252, 978, QStringLiteral("16:35:00"), Time, 6, 6)));
        // The speed unit after the two labels of the speed bar, at (Round(1920 * 0.49), Round(1080 * 0.04)).
        const auto top = StrokesIn(ops, Top);
        const auto unit = Glyphs(941, 43, QStringLiteral("Knots"), Top, 6, 6);
        // The labels of the bar have the same colour and come first, so only the last strokes are
        // compared. The size must be checked before that: with fewer strokes than the unit has,
        // the iterator below would point before the start.
        ASSERT_GE(top.size(), unit.size());
        EXPECT_TRUE(SameOps(std::vector<TCanvasOp>(top.end() - unit.size(), top.end()), unit));
    }
}

TEST_F(FrameTest, FrameStartsWithTheBackgroundAndDrawsInOrder)
{
    const auto ops = Frame(QStringLiteral("12.5"), QStringLiteral("90"));
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].Kind, TCanvasOpKind::Rectangle);
    EXPECT_EQ(ops[0].Points, (std::vector<QPoint>{{0, 0}, {1920, 1080}}));
    EXPECT_EQ(ops[0].BrushColor, Bg);
    EXPECT_EQ(ops[0].PenWidth, 0);
    // SOG figures (top speed 16: at (294, 196) with 33/37): the 1 starts at its grid origin.
    const auto sog = StrokesIn(ops, Sog);
    bool found = false;
    for (const TCanvasOp& op : sog) found |= op.Kind == TCanvasOpKind::MoveTo && op.Points[0] == QPoint(294, 196) && op.PenWidth == 82;
    EXPECT_TRUE(found);
    // Order: speed bar (rectangles), compass rim (ellipse), then the course figures.
    size_t lastRect = 0, firstEllipse = ops.size(), firstCog = ops.size();
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i].Kind == TCanvasOpKind::Rectangle) lastRect = i;
        if (ops[i].Kind == TCanvasOpKind::Ellipse) firstEllipse = std::min(firstEllipse, i);
        if (ops[i].Kind == TCanvasOpKind::LineTo && ops[i].PenColor == Cog) firstCog = std::min(firstCog, i);
    }
    // SpeedFigureOps relies on this order too: it takes the last rectangle as the end of the speed
    // bar.
    EXPECT_LT(lastRect, firstEllipse);
    EXPECT_LT(firstEllipse, firstCog);
}

TEST_F(FrameTest, LocalNamesOtherThanDanishUseTheSystemFont)
{
    // SetDirectionNames takes the local names from the settings file, so the file is changed first
    // and the call made afterwards.
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nDIRECTIONSLOCAL=N,NO,O,SO,S,SV,V,NV\r\n");
    Form->Controls().RGDirections->SetItemIndex(1);
    Form->Chooser().SetDirectionNames();
    ASSERT_FALSE(Form->Chooser().Choices().LocalDanish);
    auto texts = OpsOf(Frame(QStringLiteral("5.0"), QStringLiteral("90")), TCanvasOpKind::TextOut);
    // Ends the test here if there is no text, before texts[0] is read.
    ASSERT_EQ(texts.size(), 1u);
    // S = Round((6 + 6) / 2) * 12 = 72 points, placed Round(72 / 8) left and Round(72 / 3) up.
    EXPECT_EQ(texts[0].Text, QStringLiteral("O"));
    EXPECT_EQ(texts[0].Points[0], QPoint(Form->Instrument().Layout().DIRx - 9, Form->Instrument().Layout().DIRy - 24));
    EXPECT_EQ(texts[0].FontSize, 72);
    EXPECT_EQ(texts[0].FontName, QStringLiteral("ARIAL Rounded MT Bold"));
    EXPECT_TRUE(texts[0].FontStyle.Bold);
    EXPECT_EQ(texts[0].FontColor, Cog);
    // A clear brush leaves the background of the text unpainted, so its box does not cover what
    // was drawn before.
    EXPECT_EQ(texts[0].BrushStyle, TBrushStyle::bsClear);

    // The Danish set is written in the stroke font, and so are English names whatever LocalDanish holds.
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\n");
    // The local set is still selected, but its key is gone from the file, and the names fall back
    // to the Danish ones.
    Form->Chooser().SetDirectionNames();
    ASSERT_TRUE(Form->Chooser().Choices().LocalDanish);
    EXPECT_TRUE(OpsOf(Frame(QStringLiteral("5.0"), QStringLiteral("90")), TCanvasOpKind::TextOut).empty());
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.LocalDanish = false; });
    Form->Controls().RGDirections->SetItemIndex(0);
    Form->Chooser().SetDirectionNames();
    EXPECT_TRUE(OpsOf(Frame(QStringLiteral("5.0"), QStringLiteral("90")), TCanvasOpKind::TextOut).empty());
}

TEST_F(FrameTest, NoCourseShowsNoDirectionNameInEitherFont)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nDIRECTIONSLOCAL=N,NO,O,SO,S,SV,V,NV\r\n");
    Form->Controls().RGDirections->SetItemIndex(1);
    Form->Chooser().SetDirectionNames();
    ASSERT_FALSE(Form->Chooser().Choices().LocalDanish);
    EXPECT_TRUE(OpsOf(Frame(QStringLiteral("0.0"), QStringLiteral("---")), TCanvasOpKind::TextOut).empty());
    // Course 0 is a real course, due north, and must not be taken for a missing one.
    EXPECT_EQ(OpsOf(Frame(QStringLiteral("0.1"), QStringLiteral("0")), TCanvasOpKind::TextOut).size(), 1u);
}

// ---- Speed figures beside the compass -----------------------------------------------------

// The box a drawn operation covers, pen included (round ends reach half the pen beyond).
QRect Covered(const TCanvasOp& op)
{
    // An empty QRect joined with another gives the other, so the first point starts the box. Half
    // the pen is rounded up: a width of 82 adds 41 on each side, a width of 5 adds 3. A LineTo
    // holds both its ends, so its box spans the whole stroke.
    QRect box;
    for (const QPoint& p : op.Points) box |= QRect(p, QSize(1, 1));
    const int half = (op.PenWidth + 1) / 2;
    return box.adjusted(-half, -half, half, half);
}

// The speed figures are the strokes in the speed colour after the speed bar's last rectangle.
std::vector<TCanvasOp> SpeedFigureOps(const std::vector<TCanvasOp>& ops, TColor colour)
{
    // The bar is drawn before the figures, so everything up to its last rectangle is passed over,
    // including strokes there that have the speed colour.
    size_t lastRect = 0;
    for (size_t i = 0; i < ops.size(); ++i)
        if (ops[i].Kind == TCanvasOpKind::Rectangle) lastRect = i;
    std::vector<TCanvasOp> out;
    for (size_t i = lastRect + 1; i < ops.size(); ++i)
        if ((ops[i].Kind == TCanvasOpKind::MoveTo || ops[i].Kind == TCanvasOpKind::LineTo) && ops[i].PenColor == colour)
            out.push_back(ops[i]);
    return out;
}

// A MoveTo puts nothing on the canvas and is left out. Without any drawn operation the box is
// empty.
QRect DrawnBox(const std::vector<TCanvasOp>& ops)
{
    QRect box;
    for (const TCanvasOp& op : ops)
        if (op.Kind == TCanvasOpKind::LineTo || op.Kind == TCanvasOpKind::Ellipse || op.Kind == TCanvasOpKind::Polygon) box |= Covered(op);
    return box;
}

// No line of the one touches a line of the other (each taken as its box, pen included).
::testing::AssertionResult ClearOf(const std::vector<TCanvasOp>& ours, const std::vector<TCanvasOp>& theirs)
{
    // Boxes are wider than slanted strokes, so two strokes may be reported although they just miss
    // each other, but strokes that do meet are not overlooked.
    for (const TCanvasOp& a : ours)
        for (const TCanvasOp& b : theirs)
            if (a.Kind == TCanvasOpKind::LineTo && b.Kind == TCanvasOpKind::LineTo && Covered(a).intersects(Covered(b)))
                return ::testing::AssertionFailure() << "a stroke at " << a.Points[1].x() << "," << a.Points[1].y()
                                                     << " touches one in colour " << b.PenColor;
    return ::testing::AssertionSuccess();
}

TEST_F(FrameTest, SpeedsWithMorePlacesThanTheLayoutStayClearOfTheCompass)
{
    const QSize screens[] = {{1920, 1080}, {1366, 768}, {1280, 1024}};
    // Top 8 makes room for one place, top 16 for two; course-up at 90 lays the north
    // letter beside the compass, nearest to the figures.
    const struct { int item; const char* speed; int places; } cases[] = {
        {0, "11.1", 2}, {0, "111.1", 3}, {0, "1111.1", 4}, {1, "111.1", 3}, {0, "4.2", 0}, {0, "0.0", 0}, {1, "12.5", 0}, {1, "4.2", 0},
    };
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.SpeedUnit = QStringLiteral("Kmh"); });
    for (const QSize& screen : screens)
        for (int up : {0, 1})
            for (const auto& c : cases) {
                const std::string name = std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " top " +
                                         std::to_string(Form->Chooser().Choices().TopSpeeds[c.item]) + " up " + std::to_string(up) + " " + c.speed;
                Form->resize(screen);
                Form->Controls().RGTopSpeedLimit->SetItemIndex(c.item);
                ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeed = chosen.TopSpeeds[c.item]; });
                Form->Controls().RGCompassUp->SetItemIndex(up);
                // Window size and top speed both change with the case, so the layout is made again
                // after them and before the frame. The expected geometry below is read from it as
                // well.
                Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
                const auto ops = Frame(QString::fromLatin1(c.speed), QStringLiteral("90"));
                const auto figures = SpeedFigureOps(ops, Sog);
                ASSERT_FALSE(figures.empty()) << name;

                // As many places as the layout made room for (or fewer): the figures as they always were.
                const SpeedFiguresGeometry g = c.places ? SpeedFiguresLayout(screen.width(), screen.height(), c.places)
                                                        : SpeedFiguresGeometry{Form->Instrument().Layout().SOGx, Form->Instrument().Layout().SOGy, Form->Instrument().Layout().SOGhsize, Form->Instrument().Layout().SOGvsize};
                TRecordingCanvas expected;
                DrawDecimalText(expected, g.X, g.Y, QString::fromLatin1(c.speed), Sog, g.HSize, g.VSize);
                EXPECT_TRUE(SameOps(figures, expected.Ops)) << name;

                // Taken by pen colour from the whole frame, so the north letter counts as part of
                // the compass. With course-up at 90 it reaches furthest towards the figures.
                std::vector<TCanvasOp> compass;
                for (const TCanvasOp& op : ops)
                    if (op.PenColor == Rose || op.PenColor == North) compass.push_back(op);
                const QRect drawn = DrawnBox(figures), rose = DrawnBox(compass);
                // Compares the outer boxes, so the figures must end to the left of the compass at
                // every height, not just where the two are closest.
                EXPECT_LT(drawn.right(), rose.left()) << name;
                EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(drawn)) << name;
                // Nor does any stroke run into the unit, the course figures or the position lines.
                for (TColor other : {Top, Cog, Pos, Time}) EXPECT_TRUE(ClearOf(figures, StrokesIn(ops, other))) << name;
            }
}

TEST_F(FrameTest, RoundedTextSizeAndPlace)
{
    // The size is the mean of h and v, rounded with ties to even, times 12: 3 and 4 give 3.5, then
    // 4, then 48; 5 and 4 give 4.5, which also becomes 4 and 48. For 48 the shifts are 48 / 8 = 6
    // and 48 / 3 = 16. With 1 and 0 the mean 0.5 becomes 0, and the text is still put out,
    // unshifted.
    const struct { int h, v, size, dx, dy; } cases[] = {{3, 4, 48, 6, 16}, {6, 6, 72, 9, 24}, {4, 4, 48, 6, 16}, {5, 4, 48, 6, 16}, {1, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        TRecordingCanvas rec;
        DrawRoundedText(rec, 100, 200, QStringLiteral("NO"), 0x0000FF, c.h, c.v);
        ASSERT_EQ(rec.Ops.size(), 1u);
        EXPECT_EQ(rec.Ops[0].FontSize, c.size) << c.h << "/" << c.v;
        EXPECT_EQ(rec.Ops[0].Points[0], QPoint(100 - c.dx, 200 - c.dy)) << c.h << "/" << c.v;
    }
}

TEST_F(FrameTest, OddTextsAndScreensDrawWithoutTrouble)
{
    const QSize sizes[] = {{1, 1}, {3, 2}, {40, 3000}, {12000, 90}, {200, 200}, {1920, 1080}};
    // Empty, missing, negative, unreadable and very large values. The last pair has a speed far
    // beyond any int and the largest int as course.
    const char* texts[][2] = {{"", ""}, {"---", "---"}, {"-5.0", "-5"}, {"999.9", "999"}, {"abc", "x"}, {"1e308", "2147483647"}};
    for (const QSize& s : sizes) {
        Form->resize(s);
        // The layout is computed anew for each size, so that the extreme screens go through its
        // arithmetic and not only through the drawing.
        Form->Instrument().LayOut(Form->Chooser().Choices().TopSpeed);
        for (const auto& t : texts) {
            Frame(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
            EXPECT_EQ(Form->Instrument().Image().size(), Form->size());
        }
    }
}

// ---- Whole frames on the screen ---------------------------------------------------------

class RenderedFrameTest : public FormTest {
protected:
    void SetUp() override
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), "[INSTRUMENT]\r\nCOLORINDEX=0\r\n");
        MakeForm();
        // The port is given the receiver's end of the line before the instrument is shown, so
        // sentences written to Receiver arrive as from a real device.
        Form->Ports().Port().SetDeviceName(Receiver.SlavePath());
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.TopSpeeds = {8, 16, 32}; });
        Form->Controls().RGTopSpeedLimit->SetItemIndex(1);
        Form->Controls().RGDirections->SetItemIndex(0);
        ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.SpeedUnit = QStringLiteral("Knots"); });
        // Messages from setting up do not count: Enter requires the list to be empty.
        Errors.Messages.clear();
    }
    void TearDown() override
    {
        // The form may be missing if SetUp failed. The port is closed while Receiver still exists,
        // since the fixture's members go only after TearDown.
        if (Form && Form->Ports().Port().Active()) Form->Ports().Port().SetActive(false);
        FormTest::TearDown();
    }
    // Selects the scheme without applying it; ShowInstrument brings it into force. The checks at
    // the end make sure that pixel positions refer to a picture of 1920 x 1080.
    void Enter(int scheme, int compassUp)
    {
        Form->Controls().RGColors->SetItemIndex(scheme);
        Form->Controls().RGCompassUp->SetItemIndex(compassUp);
        Form->ShowInstrument();
        ProcessEvents();
        ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
        ASSERT_EQ(Form->Instrument().Image().size(), QSize(1920, 1080));
    }
    QColor At(int x, int y) const { return Form->Instrument().Image().pixelColor(x, y); }
    // One pixel of the picture in a colour of its own, painted as the frames are.
    void MarkPixel(int x, int y, QColor colour)
    {
        TCanvas& c = Form->Instrument().Canvas(Form->Chooser().Choices().Colours.BG);
        // With smoothing on, the line could blend with its surroundings, and the pixel would not
        // have the exact colour that is compared later. It is switched on again below because the
        // frames are painted on this same canvas.
        c.SetAntialiasing(false);
        c.Pen().Width = 1;
        c.Pen().Color = static_cast<TColor>(colour.red() | colour.green() << 8 | colour.blue() << 16);
        c.MoveTo(x, y);
        c.LineTo(x + 1, y);
        c.SetAntialiasing(true);
        // Painting is ended before the pixel is read back.
        c.EndPaint();
        ASSERT_EQ(At(x, y), colour);
    }
    GpsReceiver Receiver;
};

TEST_F(RenderedFrameTest, SchemesNorthUpAndCourseUp)
{
    // The compass centre is (1524, 396), and both points lie 288 pixels from it. With north up,
    // course 90 points right, to 1524 + 288 = 1812; with course up it points up, to 396 - 288 =
    // 108.
    const struct { int scheme, up; QPoint inTip; } cases[] = {
        {0, 0, {1812, 396}}, {6, 0, {1812, 396}}, {3, 1, {1524, 108}}, {7, 1, {1524, 108}}};
    for (const auto& c : cases) {
        Enter(c.scheme, c.up);
        // A maximum above the speed of 8 leaves a band in the top colour over the bar, which the
        // check of row 595 needs.
        Form->Readings().SetMaximum(12);
        DrawInstrument(*Form, TReadout{8.0, 90, {}, QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N"),
                                      QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E")},
                             QStringLiteral("12:00:00"));
        const QColor bg = ToQColor(Form->Chooser().Choices().Colours.BG), sog = ToQColor(Form->Chooser().Choices().Colours.SOG), top = ToQColor(Form->Chooser().Choices().Colours.TOP), cog = ToQColor(Form->Chooser().Choices().Colours.COG);
        EXPECT_EQ(At(1000, 30), bg) << "scheme " << c.scheme;
        EXPECT_EQ(At(700, 1050), bg) << "scheme " << c.scheme;
        // Speed 8 of 16 on a scale of 968 pixels: the bar's top row is 596.
        EXPECT_EQ(At(70, 596), sog) << "scheme " << c.scheme;
        EXPECT_EQ(At(70, 1079), sog) << "scheme " << c.scheme;
        EXPECT_EQ(At(70, 595), top) << "scheme " << c.scheme;
        // The scale is 968 pixels high and ends at row 1080 - 968 = 112, so row 111 is already
        // background.
        EXPECT_EQ(At(70, 111), bg) << "scheme " << c.scheme;
        // Just inside the tip of the course arrow.
        EXPECT_EQ(At(c.inTip.x(), c.inTip.y()), cog) << "scheme " << c.scheme;
        Form->ShowPanel();
    }
}

TEST_F(RenderedFrameTest, TheFrameIsOnTheScreenWhenDrawingReturns)
{
    Enter(3, 0);
    // Made after Enter, so the paints of showing the instrument are not counted.
    PaintCounter counter(*Form);
    const auto draw = [this](int second) {
        DrawInstrument(*Form, TReadout{3.0, 45, {}, {}, {}}, QStringLiteral("12:00:0%1").arg(second));
    };
    for (int i = 1; i <= 3; ++i) {
        draw(i);
        // No events are processed in this loop. The count can keep up only if drawing paints the
        // window before it returns, and not through a queued update.
        EXPECT_EQ(counter.Count(), i) << "painted before any event is processed";
    }
    // A frame that changes no pixel has nothing to put on the screen.
    draw(3);
    EXPECT_EQ(counter.Count(), 3);
}

// The frames are drawn into the window's backing store, not into an image of their
// own: the picture is the one a whole frame is, after each change, after leaving the
// instrument and coming back, and painted onto another device (a grab).
TEST_F(RenderedFrameTest, FramesAreDrawnIntoTheWindowsOwnPicture)
{
    const auto draw = [this](double speed, int course, const QString& time) {
        DrawInstrument(*Form, TReadout{speed, course, {}, QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N"),
                                      QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E")}, time);
        // The window supplies what the readout does not hold; the values of this frame are then
        // put in. The picture drawn from it on a separate image is what the window must match.
        FrameValue whole = WindowFrame(*Form);
        whole.NoFixYet = false, whole.Sog = speed, whole.Cog = course, whole.Time = time;
        whole.Latitude = QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N");
        whole.Longitude = QStringLiteral("010\u00B040.00000") + QChar(31) + QStringLiteral("E");
        return FrameImage(whole, true);
    };
    // The cast holds only while the backing store paints on a QImage, as a raster window does.
    const auto screenImage = [this] { return static_cast<const QImage*>(Form->backingStore()->paintDevice()); };
    for (int visit = 0; visit < 2; ++visit) {
        Enter(visit ? 6 : 0, visit);
        // A small change, a large one, and the same frame again, so that remains of an earlier
        // frame would show whether much, little or nothing is redrawn.
        const struct { double speed; int course; const char* time; } frames[] = {
            {8.0, 90, "12:00:00"}, {8.1, 92, "12:00:01"}, {12.5, 271, "12:00:02"}, {12.5, 271, "12:00:02"}};
        for (const auto& f : frames) {
            const QImage expected = draw(f.speed, f.course, QString::fromLatin1(f.time));
            // Compares addresses, not pixels: both must be the same memory, where a mere copy
            // would look equal.
            ASSERT_EQ(Form->Instrument().Image().constBits(), screenImage()->constBits()) << "visit " << visit;
            EXPECT_EQ(Form->Instrument().Image(), expected) << "visit " << visit << " at " << f.time;
        }
        // A grab paints the window onto another device. It is brought to one format first, so that
        // the images are compared by their pixels.
        EXPECT_EQ(Form->grab().toImage().convertToFormat(QImage::Format_RGB32), Form->Instrument().Image()) << "visit " << visit;
        Form->ShowPanel();
        ProcessEvents();
    }
}

TEST_F(RenderedFrameTest, EveryAcceptedFixDrawsAWholeFrame)
{
    // Keeps knots as they are, so the speed shown equals the one in the sentence.
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) { chosen.SpeedUnitFactor = 1.0; });
    Enter(6, 0);
    ASSERT_EQ(At(70, 1079), QColor(0, 0, 0)) << "only the background before the first fix";
    // Speeds in knots; the maximum band lies above the bar from the second fix on.
    const struct { QByteArray speed, course; int barTop; } fixes[] = {{"8.0", "90.0", 596}, {"4.0", "180.0", 838}, {"4.0", "180.0", 838}};
    // Not a colour of the black and red scheme in use, so it cannot be mistaken for something a
    // frame has drawn there.
    const QColor marker(1, 2, 3);
    int time = 120000;
    for (const auto& fix : fixes) {
        MarkPixel(1000, 30, marker); // gone when a new frame is drawn
        Receiver.Write(NmeaSentence("GPRMC," + QByteArray::number(time++) + ",A,5525.0000,N,01040.0000,E," + fix.speed + "," +
                           fix.course + ",151226,,,A"));
        // The sentence is read while events are processed, so the loop keeps them running, for
        // five seconds at most.
        QElapsedTimer t;
        t.start();
        while (At(1000, 30) == marker && t.elapsed() < 5000) ProcessEvents(5);
        ASSERT_NE(At(1000, 30), marker) << "no frame for " << fix.speed.toStdString();
        EXPECT_EQ(ShownSpeed(*Form), QString::fromLatin1(fix.speed));
        EXPECT_EQ(At(70, fix.barTop), ToQColor(Form->Chooser().Choices().Colours.SOG)) << fix.speed.toStdString();
        EXPECT_EQ(At(70, fix.barTop - 1), ToQColor(Form->Chooser().Choices().Colours.TOP)) << fix.speed.toStdString();
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join(QLatin1Char('\n')).toStdString();
}

// The panel under the instrument shows its log counts when it comes back, not for
// every read while nobody sees them.
TEST_F(RenderedFrameTest, TheLogCountsOfAVisitAreShownWhenThePanelReturns)
{
    Enter(0, 0);
    const auto& ui = Form->Controls();
    ASSERT_EQ(ui.Memo1Lb->text(), QStringLiteral("0 lines:"));
    for (int second = 0; second < 3; ++second)
        Receiver.Write(NmeaSentence("GPRMC,12000" + QByteArray::number(second) + ",A,5525.0000,N,01040.0000,E,5.0,90.0,151226,,,A"));
    // Waits for the lines in the memo and not for the labels, because the labels are not brought
    // up to date while the instrument covers the panel.
    ASSERT_TRUE(WaitFor([&] { return ui.Memo2->LineCount() == 3; }, 5000));
    Form->ShowPanel();
    ProcessEvents();
    EXPECT_EQ(ui.Memo1Lb->text(), QStringLiteral("3 lines:"));
    EXPECT_EQ(ui.Memo2Lb->text(), QStringLiteral("3 filtered lines:"));
    // The progress bar is caught up together with the two labels.
    EXPECT_EQ(ui.PBar1->value(), 3);
    // On the panel each read shows them at once.
    Receiver.Write(NmeaSentence("GPRMC,120003,A,5525.0000,N,01040.0000,E,5.0,90.0,151226,,,A"));
    ASSERT_TRUE(WaitFor([&] { return ui.Memo2->LineCount() == 4; }, 5000));
    // Checked without leaving the panel or a further ProcessEvents: the label must be right as
    // soon as the line is in the memo.
    EXPECT_EQ(ui.Memo2Lb->text(), QStringLiteral("4 filtered lines:"));
}

} // namespace
