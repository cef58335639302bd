// The demo build with the three build-time modes on: start values, demo values, the
// grey frame on a white background and one numbered JPEG per visit to the instrument;
// the glyph lines under every frame; random colours on every frame of the intake.
// Driven through the window with a receiver on a pseudo-terminal.
#include "support/gps_receiver.h"
#include "ui/instrument/instrument_view.h"
#include "ui/instrument/stale_display.h"
#include "support/test_support.h"
#include "support/tools_images.h"

#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>

#include <set>

namespace {

const QString DemoLatitude = QStringLiteral("55\u00B025.00000") + QChar(31) + QStringLiteral("N");
const QString DemoLongitude = QStringLiteral("10\u00B040.00000") + QChar(31) + QStringLiteral("E");

class DemoBuild : public FormTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScreenshotMode && GlyphTestMode && RandomColorMode) << "this test belongs to the demo build";
    }
    TForm1& MakeFormOnReceiver(const QByteArray& settings = QByteArray())
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), settings);
        TForm1& f = MakeForm();
        EXPECT_TRUE(Receiver.Attach(f, Errors.Report)) << Errors.Messages.join('\n').toStdString();
        f.show();
        return f;
    }

    void Deliver(const char* speed = "6.4", const char* course = "245.0", const char* latitude = "5712.34500,N",
                 const char* longitude = "00833.10000,W")
    {
        ASSERT_TRUE(Receiver.Deliver(*Form, RmcSentence(++Serial, "A", speed, course, latitude, longitude))) << "sentence " << Serial;
    }

    // Into the instrument (from the panel) and one frame drawn.
    void VisitWithOneFrame()
    {
        ASSERT_FALSE(Form->Instrument().Showing());
        Form->Controls().BtnFullScreen->click();
        ASSERT_TRUE(Form->Instrument().Showing()) << Errors.Messages.join('\n').toStdString();
        Deliver();
    }

    void Leave()
    {
        Form->Controls().BtnFullScreen->click(); // a click on the instrument leaves it the same way
        ASSERT_FALSE(Form->Instrument().Showing());
    }

    QStringList Screenshots() const
    {
        return QDir(QDir::currentPath()).entryList({QStringLiteral("krlnscreenshot-*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    GpsReceiver Receiver;
    int Serial = 0;
};

TEST_F(DemoBuild, StartsNumberingFromOneWithTheRandomBoxTickedAsTheScreenshotSwitch)
{
    TForm1& f = MakeFormOnReceiver();
    EXPECT_EQ(f.Screenshots().NextNumber(), 1);
    EXPECT_FALSE(f.Screenshots().SavedThisVisit());
    EXPECT_EQ(f.Controls().CBRandom->text(), QStringLiteral(">>SCREENSHOTS<<"));
    EXPECT_TRUE(f.Controls().CBRandom->font().bold());
    EXPECT_TRUE(f.Controls().CBRandom->isChecked());
    EXPECT_TRUE(Screenshots().isEmpty());
}

TEST_F(DemoBuild, ThreeVisitsWriteThreeNumberedPicturesOfTheirFirstFramesOnly)
{
    TForm1& f = MakeFormOnReceiver();
    Deliver(); // the first sentence makes the instrument available
    const QStringList expected = {QStringLiteral("krlnscreenshot-001.jpg"), QStringLiteral("krlnscreenshot-002.jpg"),
                                  QStringLiteral("krlnscreenshot-003.jpg")};
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE(visit);
        VisitWithOneFrame();
        EXPECT_EQ(Screenshots(), expected.mid(0, visit));
        EXPECT_TRUE(f.Screenshots().SavedThisVisit());
        EXPECT_EQ(f.Screenshots().NextNumber(), visit + 1);

        // The picture is the first frame: a JPEG of the window's size, pixel for pixel.
        const QImage firstFrame = f.Instrument().Image().copy();
        QImageReader reader(QDir::current().filePath(expected[visit - 1]));
        EXPECT_EQ(reader.format(), QByteArray("jpeg"));
        const QImage saved = reader.read();
        ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(saved.size(), f.size());
        const ImageDifference d = CompareImages(saved, firstFrame);
        EXPECT_TRUE(SamePictureWithinJpegTolerance(saved, firstFrame)) << "mean " << d.Mean << " block " << d.MaxBlock;

        // Later frames of the visit are drawn but write nothing.
        const QDateTime written = QFileInfo(QDir::current().filePath(expected[visit - 1])).lastModified();
        Deliver("2.0", "10.0");
        Deliver("3.0", "20.0");
        EXPECT_EQ(Screenshots(), expected.mid(0, visit));
        EXPECT_EQ(QFileInfo(QDir::current().filePath(expected[visit - 1])).lastModified(), written);
        EXPECT_EQ(f.Screenshots().NextNumber(), visit + 1);
        Leave();
        EXPECT_FALSE(f.Screenshots().SavedThisVisit());
    }

    // The thousandth visit gets four digits.
    f.Screenshots().SetNextNumber(1000);
    VisitWithOneFrame();
    EXPECT_TRUE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("krlnscreenshot-1000.jpg"))));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(DemoBuild, TickedBoxShowsTheDemoValuesOnTheInstrumentAndUntickedTheReceivedOnes)
{
    TForm1& f = MakeFormOnReceiver();
    Deliver();
    VisitWithOneFrame();
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("4.2"));
    EXPECT_EQ(f.Readings().Shown().value().Speed, 4.2);
    EXPECT_EQ(ShownCourse(f), QStringLiteral("240"));
    EXPECT_EQ(f.Readings().Maximum(), 5.8); // the maximum update after the demo values leaves it
    EXPECT_EQ(f.Readings().Shown().value().Latitude, DemoLatitude);
    EXPECT_EQ(f.Readings().Shown().value().Longitude, DemoLongitude);
    EXPECT_EQ(f.Readings().Time(), QStringLiteral("16:35:00"));

    f.Controls().CBRandom->setChecked(false);
    Deliver("7.3", "101.0");
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("7.3"));
    EXPECT_EQ(ShownCourse(f), QStringLiteral("101"));
    EXPECT_EQ(f.Readings().Maximum(), 7.3);
    EXPECT_EQ(f.Readings().Shown().value().Latitude, QStringLiteral("57\u00B012.34500") + QChar(31) + QStringLiteral("N"));
    EXPECT_EQ(f.Readings().Shown().value().Longitude, QStringLiteral("08\u00B033.10000") + QChar(31) + QStringLiteral("W"));
    EXPECT_NE(f.Readings().Time(), QString());
}

TEST_F(DemoBuild, AGreyFrameRunsAlongTheEdgeExactlyWhenTheBackgroundIsWhite)
{
    struct Case {
        const char* name;
        QByteArray settings;
        bool grey;
    };
    const Case cases[] = {
        {"Day White/Colors", "[INSTRUMENT]\r\nCOLORINDEX=0\r\n", true},
        {"Day White/Black", "[INSTRUMENT]\r\nCOLORINDEX=2\r\n", true},
        {"Day Black/Colors", "[INSTRUMENT]\r\nCOLORINDEX=3\r\n", false},
        {"Night Black/Red", "[INSTRUMENT]\r\nCOLORINDEX=6\r\n", false},
        {"custom white", "[INSTRUMENT]\r\nCOLORINDEX=10\r\n[CUSTOMCOLORS]\r\nBG=255,255,255\r\n", true},
        {"custom almost white", "[INSTRUMENT]\r\nCOLORINDEX=10\r\n[CUSTOMCOLORS]\r\nBG=255,255,254\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form.reset();
        TForm1& f = MakeFormOnReceiver(c.settings);
        Deliver();
        // The sweep draws in the scheme's own colours (frames of the intake get random ones).
        f.Controls().BtnTest360->click();
        ASSERT_TRUE(f.Instrument().Showing());
        const QImage& frame = f.Instrument().Image();
        const QColor edge = c.grey ? QColor(128, 128, 128) : ToQColor(f.Chooser().Choices().Colours.BG);
        const QPoint points[] = {{frame.width() / 2, 1}, {frame.width() - 2, frame.height() / 2}, {frame.width() / 3, 2}};
        for (const QPoint& p : points) EXPECT_EQ(frame.pixelColor(p), edge) << p.x() << "," << p.y();
        // Inside the frame the background shows.
        EXPECT_EQ(frame.pixelColor(frame.width() / 2, 12), ToQColor(f.Chooser().Choices().Colours.BG));

        // A frame of the intake has a random background of at most half brightness: never white.
        Deliver();
        EXPECT_NE(f.Chooser().Choices().Colours.BG, clWhite);
        EXPECT_EQ(f.Instrument().Image().pixelColor(f.Instrument().Image().width() / 2, 1), ToQColor(f.Chooser().Choices().Colours.BG));
        Leave();
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(DemoBuild, EveryFrameOfTheIntakeGetsRandomColoursUntilTheSchemeIsAppliedAgain)
{
    TForm1& f = MakeFormOnReceiver("[INSTRUMENT]\r\nCOLORINDEX=3\r\n"); // Day Black/Colors
    Deliver();
    f.Controls().BtnFullScreen->click();
    ASSERT_TRUE(f.Instrument().Showing());
    // Entering applies the scheme.
    const TColor scheme[] = {0x000000, 0x64FFFF, 0xFFFF64};
    EXPECT_EQ(f.Chooser().Choices().Colours.BG, scheme[0]);
    EXPECT_EQ(f.Chooser().Choices().Colours.SOG, scheme[1]);
    EXPECT_EQ(f.Chooser().Choices().Colours.COG, scheme[2]);

    std::set<TColor> backgrounds, speeds;
    for (int i = 0; i < 40; ++i) {
        Deliver();
        for (TColor c : {f.Chooser().Choices().Colours.BG, f.Chooser().Choices().Colours.SOG, f.Chooser().Choices().Colours.COG, f.Chooser().Choices().Colours.NORTH, f.Chooser().Choices().Colours.ROSE, f.Chooser().Choices().Colours.POS, f.Chooser().Choices().Colours.TOP, f.Chooser().Choices().Colours.TIME, f.Chooser().Choices().Colours.BELL})
            ASSERT_EQ(c >> 24, 0u);
        // The background stays within half brightness in each channel.
        ASSERT_LE(f.Chooser().Choices().Colours.BG & 0xFF, 128u);
        ASSERT_LE((f.Chooser().Choices().Colours.BG >> 8) & 0xFF, 128u);
        ASSERT_LE((f.Chooser().Choices().Colours.BG >> 16) & 0xFF, 128u);
        backgrounds.insert(f.Chooser().Choices().Colours.BG);
        speeds.insert(f.Chooser().Choices().Colours.SOG);
        // The frame is painted in the colours just drawn.
        ASSERT_EQ(f.Instrument().Image().pixelColor(f.Instrument().Image().width() / 2, 1), ToQColor(f.Chooser().Choices().Colours.BG));
    }
    EXPECT_GT(backgrounds.size(), 30u);
    EXPECT_GT(speeds.size(), 30u);

    // Leaving and entering again puts the scheme back until the next frame.
    Leave();
    f.Controls().BtnFullScreen->click();
    EXPECT_EQ(f.Chooser().Choices().Colours.BG, scheme[0]);
    EXPECT_EQ(f.Chooser().Choices().Colours.SOG, scheme[1]);
    EXPECT_EQ(f.Chooser().Choices().Colours.COG, scheme[2]);
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(DemoBuild, EveryFrameEndsWithTheTwoGlyphLinesInBlack)
{
    TForm1& f = MakeFormOnReceiver("[INSTRUMENT]\r\nCOLORINDEX=0\r\n"); // white background
    Deliver();
    f.Controls().BtnTest360->click();
    ASSERT_TRUE(f.Instrument().Showing());
    const QImage& frame = f.Instrument().Image();
    for (double at : {0.6, 0.7}) {
        SCOPED_TRACE(at);
        const int top = qRound(frame.height() * at);
        // Their start, left of the position texts, where a frame has no black otherwise.
        EXPECT_GT(BlackPixels(frame, QRect(0, top, f.Instrument().Layout().POSx - 2, 30)), 50);
    }
}

TEST_F(DemoBuild, AFailedSaveIsShownAndTheNextFrameOfTheVisitTriesAgainUnderTheSameNumber)
{
    TForm1& f = MakeFormOnReceiver();
    Deliver();
    // A folder stands where the picture should go: it cannot be written.
    QDir().mkdir(QStringLiteral("krlnscreenshot-001.jpg"));
    VisitWithOneFrame();
    // Shown on the instrument, in the scheme's colours, and not in a box over it.
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    ASSERT_EQ(f.Stale().MessagesOfVisit().size(), 1);
    EXPECT_TRUE(f.Stale().MessagesOfVisit()[0].contains(QStringLiteral("krlnscreenshot-001.jpg"))) << f.Stale().MessagesOfVisit()[0].toStdString();
    EXPECT_FALSE(f.Screenshots().SavedThisVisit());
    EXPECT_EQ(f.Screenshots().NextNumber(), 1);
    // The frame itself was drawn, and the intake goes on.
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("4.2"));
    const int accepted = f.Controls().Memo2->LineCount();

    QDir().rmdir(QStringLiteral("krlnscreenshot-001.jpg"));
    Deliver("1.0", "1.0");
    EXPECT_EQ(f.Controls().Memo2->LineCount(), accepted + 1);
    EXPECT_TRUE(QFileInfo(QStringLiteral("krlnscreenshot-001.jpg")).isFile());
    EXPECT_TRUE(f.Screenshots().SavedThisVisit());
    EXPECT_EQ(f.Screenshots().NextNumber(), 2);
    EXPECT_EQ(f.Stale().MessagesOfVisit().size(), 1);
    EXPECT_TRUE(Errors.Messages.isEmpty());
}

TEST_F(DemoBuild, TheSweepTakesNoScreenshot)
{
    TForm1& f = MakeFormOnReceiver();
    Deliver();
    f.Controls().BtnTest360->click();
    EXPECT_TRUE(f.Instrument().Showing());
    EXPECT_EQ(ShownCourse(f), QStringLiteral("360"));
    EXPECT_TRUE(Screenshots().isEmpty());
    EXPECT_EQ(f.Screenshots().NextNumber(), 1);
    // The next sentence of the visit is its first frame from the intake: that one is saved.
    Deliver();
    EXPECT_EQ(Screenshots(), QStringList{QStringLiteral("krlnscreenshot-001.jpg")});
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace
