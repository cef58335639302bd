// The tools: the 0-360 sweep, random speed and course, screenshots and the
// documentation button, driven through the window with a receiver on a pseudo-terminal.
#include "ui/tools/open_document.h"
#include "support/gps_receiver.h"
#include "ui/instrument/instrument_view.h"
#include "support/paint_counter.h"
#include "support/test_support.h"
#include "support/tools_images.h"
#include "support/viewer_stand_in.h"

#include "sources/comport.h"
#include "ui/controls/memo.h"
#include "ui/controls/radio_group.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

#include <functional>
#include <set>
#include <vector>

namespace {

const QString Readme = QStringLiteral("Kurslyn-for-Windows-README.pdf");

class ToolsTest : public FormTest {
protected:
    // The window in a folder with an (empty) settings file, its port on the receiver.
    TForm1& MakeFormOnReceiver(const QByteArray& settings = QByteArray())
    {
        Folder.Write(QStringLiteral("Kurslyn.ini"), settings);
        TForm1& f = MakeForm();
        EXPECT_TRUE(Receiver.Attach(f, Errors.Report)) << Errors.Messages.join('\n').toStdString();
        return f;
    }

    // Delivers one valid fix (and fails the test when the window does not take it).
    void Deliver(int serial, const char* status = "A", const QByteArray& speed = "5.0", const QByteArray& course = "90.0")
    {
        ASSERT_TRUE(Receiver.Deliver(*Form, RmcSentence(serial, status, speed, course))) << "sentence " << serial;
    }

    GpsReceiver Receiver;
};

size_t FrameHash(const QImage& image)
{
    return qHashBits(image.constBits(), size_t(image.sizeInBytes()));
}

// Watches the window's paint events: every picture of the instrument that reaches the
// screen, as the hash of the frame image at that moment (repeats of the same picture
// one after the other counted once).
class ScreenFrames {
public:
    explicit ScreenFrames(TForm1& form) : Form(form), Paints(form)
    {
        Paints.OnPaint = [this] {
            if (!Form.Instrument().Showing() || Form.Instrument().Image().isNull()) return;
            const size_t h = FrameHash(Form.Instrument().Image());
            if (Hashes.empty() || Hashes.back() != h) Hashes.push_back(h);
            if (OnPaint) OnPaint(int(Hashes.size()));
        };
    }
    TForm1& Form;
    std::vector<size_t> Hashes;
    std::function<void(int)> OnPaint; // runs at every paint with the number of frames seen

private:
    PaintCounter Paints;
};

// ---- The documentation button ------------------------------------------------------

TEST_F(ToolsTest, ReadmeButtonIsShownOnlyForADocumentReadableAndWritableInTheCurrentFolder)
{
    enum Place { InCurrentFolder, Missing, ReadOnly, OnlyBesideTheProgram };
    struct Case {
        const char* name;
        Place place;
        bool shown;
    };
    const Case cases[] = {
        {"present", InCurrentFolder, true},
        {"missing", Missing, false},
        {"read-only", ReadOnly, false},
        {"beside the program, started from another folder", OnlyBesideTheProgram, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempAppFolder program;
        program.Write(QStringLiteral("Kurslyn.ini"), "");
        QTemporaryDir elsewhere;
        if (c.place != Missing) program.Write(Readme, "%PDF-1.4\n%%EOF\n");
        if (c.place == ReadOnly)
            QFile::setPermissions(program.Path(Readme), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        if (c.place == OnlyBesideTheProgram) QDir::setCurrent(elsewhere.path());
        TForm1 f(program.Places(), Errors.Report);
        EXPECT_EQ(!f.Controls().BtnReadmeFile->isHidden(), c.shown);
        QDir::setCurrent(program.Path());
    }
}

TEST_F(ToolsTest, TheBuildPutsTheGuideBesideTheProgramSoTheButtonShowsWhenStartedFromThere)
{
    const QString programFolder = QStringLiteral(KURSLYN_BINARY_DIR);
    QFile pdf(programFolder + QLatin1Char('/') + Readme);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << pdf.fileName().toStdString();
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    EXPECT_GT(bytes.size(), 20000); // several pages of text, not an empty document
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    QDir::setCurrent(programFolder);
    {
        TForm1 f(Folder.Places(), Errors.Report);
        EXPECT_FALSE(f.Controls().BtnReadmeFile->isHidden());
    }
    QDir::setCurrent(Folder.Path());
}


TEST_F(ToolsTest, ReadmeButtonHandsTheDocumentOfTheCurrentFolderToTheViewer)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    Folder.Write(Readme, "%PDF-1.4\n%%EOF\n");
    TForm1& f = MakeForm();
    ViewerStandIn viewer;
    f.Controls().BtnReadmeFile->click();
    ASSERT_EQ(viewer.Opened.size(), 1);
    EXPECT_EQ(viewer.Opened[0].toLocalFile(), Folder.Path(Readme));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(ToolsTest, DocumentNamesReachTheViewerAsFileAddressesNeverAsCommandText)
{
    MakeForm();
    ViewerStandIn viewer;
    const QString names[] = {
        QStringLiteral("guide with blanks.pdf"),
        QStringLiteral("a;b$(touch x)`y`.pdf"),
        QStringLiteral("h\u00E5ndbog #1 & \"quotes\".pdf"),
    };
    for (const QString& name : names) {
        Folder.Write(name, "%PDF-1.4\n");
        OpenDocument(name);
        ASSERT_FALSE(viewer.Opened.isEmpty());
        EXPECT_EQ(viewer.Opened.last().toLocalFile(), Folder.Path(name));
    }
    EXPECT_EQ(viewer.Opened.size(), int(std::size(names)));
    EXPECT_FALSE(QFile::exists(Folder.Path(QStringLiteral("x"))));
}

TEST_F(ToolsTest, WithoutAViewerTheUserIsToldWhereTheGuideIs)
{
    Folder.Write(QStringLiteral("Kurslyn.ini"), "");
    Folder.Write(Readme, "%PDF-1.4\n%%EOF\n");
    TForm1& f = MakeForm();
    // The offscreen platform has no desktop viewer.
    f.Controls().BtnReadmeFile->click();
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].startsWith(QStringLiteral("No program to show the user guide was found")));
    EXPECT_TRUE(Errors.Messages[0].endsWith(QStringLiteral("The guide is ") + Folder.Path(Readme)));
    // A guide removed while the program runs is named as missing.
    QFile::remove(Folder.Path(Readme));
    f.Controls().BtnReadmeFile->click();
    ASSERT_EQ(Errors.Messages.size(), 2);
    EXPECT_EQ(Errors.Messages[1], QStringLiteral("The user guide %1 is not there.").arg(Folder.Path(Readme)));
    EXPECT_FALSE(f.Instrument().Showing());
}

// ---- Screenshots -----------------------------------------------------------------------

TEST_F(ToolsTest, ScreenshotNamesHaveAtLeastThreeDigitsAndOneFileIsWrittenPerVisit)
{
    TForm1& f = MakeFormOnReceiver();
    // A file left from an earlier run is replaced: each start numbers from 1 again.
    Folder.Write(QStringLiteral("krlnscreenshot-001.jpg"), "an older picture");
    struct Case {
        int number;
        const char* file;
    };
    const Case cases[] = {{1, "krlnscreenshot-001.jpg"}, {42, "krlnscreenshot-042.jpg"},
                          {999, "krlnscreenshot-999.jpg"}, {1000, "krlnscreenshot-1000.jpg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        f.Screenshots().SetNextNumber(c.number);
        f.Screenshots().NewVisit(); // a new visit
        Errors.Report.RunGuarded([&] { f.SaveScreenshot(); });
        EXPECT_EQ(QImageReader(Folder.Path(QString::fromLatin1(c.file))).format(), QByteArray("jpeg"));
        EXPECT_EQ(f.Screenshots().NextNumber(), c.number + 1);
        EXPECT_TRUE(f.Screenshots().SavedThisVisit());
        // Later frames of the same visit write nothing.
        Errors.Report.RunGuarded([&] { f.SaveScreenshot(); });
        EXPECT_EQ(f.Screenshots().NextNumber(), c.number + 1);
    }
    QStringList jpgs = QDir(Folder.Path()).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    EXPECT_EQ(jpgs, QStringList({QStringLiteral("krlnscreenshot-001.jpg"), QStringLiteral("krlnscreenshot-042.jpg"),
                                 QStringLiteral("krlnscreenshot-1000.jpg"), QStringLiteral("krlnscreenshot-999.jpg")}));
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

TEST_F(ToolsTest, ScreenshotIsAJpegOfTheWindowWhosePixelsMatchTheInstrumentFrame)
{
    TForm1& f = MakeFormOnReceiver();
    f.show();
    Deliver(1);
    f.Controls().BtnFullScreen->click();
    ASSERT_TRUE(f.Instrument().Showing()) << Errors.Messages.join('\n').toStdString();
    Deliver(2, "A", "6.4", "245.0");
    ProcessEvents(20);
    const QImage frame = f.Instrument().Image().copy();
    ASSERT_EQ(frame.size(), f.size());

    f.Screenshots().SetNextNumber(1);
    f.Screenshots().NewVisit();
    Errors.Report.RunGuarded([&] { f.SaveScreenshot(); });
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();

    const QString file = Folder.Path(QStringLiteral("krlnscreenshot-001.jpg"));
    QImageReader reader(file);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage saved = reader.read();
    ASSERT_FALSE(saved.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(saved.size(), f.size());
    const ImageDifference same = CompareImages(saved, frame);
    EXPECT_TRUE(SamePictureWithinJpegTolerance(saved, frame)) << "mean " << same.Mean << " block " << same.MaxBlock;

    // The tolerance tells frames apart: another course and speed is not the same picture.
    Deliver(3, "A", "1.2", "12.0");
    const ImageDifference other = CompareImages(saved, f.Instrument().Image());
    EXPECT_FALSE(SamePictureWithinJpegTolerance(saved, f.Instrument().Image())) << "mean " << other.Mean << " block " << other.MaxBlock;
}

TEST_F(ToolsTest, AScreenshotThatCannotBeSavedIsReportedAndTriedAgainWithTheSameNumber)
{
    TForm1& f = MakeFormOnReceiver();
    struct Case {
        const char* name;
        bool blockWithFolder; // a folder takes the file's name; otherwise a folder nobody may write
    };
    const Case cases[] = {{"a folder in the file's place", true}, {"a folder not even the superuser may write", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir target;
        const QString blocker = target.filePath(QStringLiteral("krlnscreenshot-007.jpg"));
        if (c.blockWithFolder) {
            QDir().mkdir(blocker);
            QDir::setCurrent(target.path());
        } else {
            QDir::setCurrent(QStringLiteral("/proc"));
        }
        f.Screenshots().SetNextNumber(7);
        f.Screenshots().NewVisit();
        Errors.Messages.clear();
        Errors.Report.RunGuarded([&] { f.SaveScreenshot(); });
        ASSERT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("krlnscreenshot-007.jpg"))) << Errors.Messages[0].toStdString();
        EXPECT_EQ(f.Screenshots().NextNumber(), 7);
        EXPECT_FALSE(f.Screenshots().SavedThisVisit());

        // The folder is put right: the next frame saves under the same number.
        if (c.blockWithFolder) QDir().rmdir(blocker);
        else QDir::setCurrent(target.path());
        Errors.Report.RunGuarded([&] { f.SaveScreenshot(); });
        EXPECT_EQ(Errors.Messages.size(), 1);
        EXPECT_TRUE(QFileInfo(blocker).isFile());
        EXPECT_EQ(f.Screenshots().NextNumber(), 8);
        EXPECT_TRUE(f.Screenshots().SavedThisVisit());
        // No half-written pictures are left behind.
        EXPECT_EQ(QDir(target.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("krlnscreenshot-007.jpg")});
        QDir::setCurrent(Folder.Path());
    }
}

// ---- The 0-360 sweep ---------------------------------------------------------------------

const QString SweepLat = QStringLiteral("12\u00B034.56789") + QChar(31) + QStringLiteral("N");
const QString SweepLon = QStringLiteral("12\u00B034.56789") + QChar(31) + QStringLiteral("E");

TEST_F(ToolsTest, SweepShowsEveryFrameFromATenthOfAKnotToTheTopSpeedWithTheMaximumOfTheFrameBefore)
{
    TForm1& f = MakeFormOnReceiver("[SPEEDLIMITS]\r\nSPEEDLIMIT1=20\r\n[INSTRUMENT]\r\nTOPSPEEDLIMIT=20\r\n");
    ASSERT_EQ(f.Chooser().Choices().TopSpeed, 20);
    f.show();
    Deliver(1);
    ASSERT_TRUE(f.Controls().BtnTest360->isEnabled());
    f.Readings().SetMaximum(7.5);

    std::vector<size_t> sweep;
    {
        ScreenFrames frames(f);
        f.Controls().BtnTest360->click();
        sweep = frames.Hashes;
    }
    ASSERT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    // Each of the 360 frames has reached the screen.
    EXPECT_GE(sweep.size(), 360u);

    // After the sweep: instrument shown, port open, maximum back at 0, last frame kept.
    EXPECT_TRUE(f.Instrument().Showing());
    EXPECT_TRUE(f.Ports().Port().Active());
    EXPECT_EQ(f.Controls().BtnStartStop->text(), f.Panel().Texts()[PanelText::ClosePort]);
    EXPECT_EQ(f.Readings().Maximum(), 0.0);
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("20.0"));
    EXPECT_EQ(ShownCourse(f), QStringLiteral("360"));
    const size_t lastShown = FrameHash(f.Instrument().Image());
    // A normal build draws no glyph lines under the instrument (their start, left of the
    // position texts, stays free).
    for (double at : {0.6, 0.7})
        EXPECT_EQ(BlackPixels(f.Instrument().Image(), QRect(0, qRound(f.Instrument().Image().height() * at), f.Instrument().Layout().POSx - 2, 30)), 0) << at;

    // Frames of the sweep, drawn again on their own with the texts and the maximum they
    // must have had: each is found among the frames seen, in the order of the sweep.
    struct Case {
        int frame;
        double sog;
        int cog;
        double max;
    };
    const Case cases[] = {
        {1, 0.1, 1, 0.0},       {2, 0.1, 2, 0.1},     {3, 0.2, 3, 0.1},      {18, 1.0, 18, 0.9},
        {180, 10.0, 180, 9.9},  {359, 19.9, 359, 19.9}, {360, 20.0, 360, 19.9},
    };
    std::vector<size_t> references;
    for (const Case& c : cases) {
        f.Readings().SetMaximum(c.max);
        DrawInstrument(f, TReadout{c.sog, c.cog, {}, SweepLat, SweepLon}, QStringLiteral("12:34:56"));
        references.push_back(FrameHash(f.Instrument().Image()));
    }
    int previous = -1;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].frame);
        int at = -1;
        for (size_t k = 0; k < sweep.size(); ++k)
            if (sweep[k] == references[i]) at = int(k);
        ASSERT_GE(at, 0) << "frame not seen on the screen";
        EXPECT_GT(at, previous);
        previous = at;
    }
    EXPECT_EQ(references.back(), lastShown);

    // The comparison sees the maximum: the last frame with its own speed as the maximum,
    // or the first with the speed of the second, are other pictures.
    f.Readings().SetMaximum(20.0);
    DrawInstrument(f, TReadout{20.0, 360, {}, SweepLat, SweepLon}, QStringLiteral("12:34:56"));
    EXPECT_NE(FrameHash(f.Instrument().Image()), references.back());
    f.Readings().SetMaximum(0.0);
    DrawInstrument(f, TReadout{0.2, 1, {}, SweepLat, SweepLon}, QStringLiteral("12:34:56"));
    EXPECT_NE(FrameHash(f.Instrument().Image()), references.front());
}

TEST_F(ToolsTest, SweepWithTheInputStoppedOpensThePortAndASentenceSentMeanwhileIsHandledAfterIt)
{
    TForm1& f = MakeFormOnReceiver();
    f.show();
    Deliver(1);
    f.Controls().BtnStartStop->click(); // the input stopped
    ASSERT_FALSE(f.Ports().Port().Active());
    ASSERT_EQ(f.Controls().BtnStartStop->text(), f.Panel().Texts()[PanelText::OpenPort]);
    ASSERT_EQ(f.Chooser().Choices().TopSpeed, 8);
    const QByteArray during = RmcSentence(2, "A", "3.3", "33.0");
    int linesAtTheEnd = -1;
    {
        ScreenFrames frames(f);
        // The receiver sends while the sweep is on the screen.
        frames.OnPaint = [&](int count) {
            if (count == 20) {
                EXPECT_TRUE(Receiver.Write(during + "\r\n"));
            }
            if (count >= 20) linesAtTheEnd = f.Controls().Memo2->LineCount();
        };
        f.Controls().BtnTest360->click();
        EXPECT_GE(frames.Hashes.size(), 360u);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    EXPECT_TRUE(f.Ports().Port().Active());
    EXPECT_EQ(f.Controls().BtnStartStop->text(), f.Panel().Texts()[PanelText::ClosePort]);
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("8.0"));
    EXPECT_EQ(ShownCourse(f), QStringLiteral("360"));
    // Nothing was taken in while the sweep ran; afterwards the waiting sentence is.
    EXPECT_EQ(linesAtTheEnd, f.Controls().Memo2->LineCount());
    const QString line = QString::fromLatin1(during);
    for (int i = 0; i < 500 && f.Controls().Memo2->Line(f.Controls().Memo2->LineCount() - 1) != line; ++i) ProcessEvents(10);
    EXPECT_EQ(f.Controls().Memo2->Line(f.Controls().Memo2->LineCount() - 1), line);
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("3.3"));
    EXPECT_EQ(ShownCourse(f), QStringLiteral("33"));
}

TEST_F(ToolsTest, AKeyOrClickDuringTheSweepLeavesTheInstrumentOnlyAfterTheLastFrame)
{
    enum Input { KeyRelease, Click };
    for (Input input : {KeyRelease, Click}) {
        SCOPED_TRACE(input == KeyRelease ? "key release" : "click");
        Form.reset();
        TForm1& f = MakeFormOnReceiver();
        f.show();
        Deliver(1);
        int framesAfterInput = 0;
        {
            ScreenFrames frames(f);
            frames.OnPaint = [&](int count) {
                if (count == 30) {
                    if (input == KeyRelease) {
                        QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
                        QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier));
                    }
                    else
                        QCoreApplication::postEvent(&f, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(400, 300),
                                                                         QPointF(400, 300), Qt::LeftButton, Qt::NoButton,
                                                                         Qt::NoModifier));
                }
                if (count > 30) ++framesAfterInput;
            };
            f.Controls().BtnTest360->click();
        }
        // The sweep ran to its end with the instrument shown.
        EXPECT_GE(framesAfterInput, 330);
        EXPECT_TRUE(f.Instrument().Showing());
        EXPECT_EQ(ShownCourse(f), QStringLiteral("360"));
        // Then the waiting input is handled: it leaves the instrument.
        ProcessEvents(50);
        EXPECT_FALSE(f.Instrument().Showing());
        EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
    }
}

TEST_F(ToolsTest, ASweepWhosePortCannotBeOpenedAgainShowsTheErrorAndStaysOnThePanel)
{
    TForm1& f = MakeFormOnReceiver();
    f.show();
    Deliver(1);
    // The receiver has gone away meanwhile: its device no longer opens.
    f.Ports().Port().SetActive(false);
    f.Ports().Port().SetDeviceName(Folder.Path(QStringLiteral("no-such-device")));
    f.Controls().BtnTest360->click();
    ASSERT_EQ(Errors.Messages.size(), 1);
    EXPECT_TRUE(Errors.Messages[0].contains(QStringLiteral("no-such-device"))) << Errors.Messages[0].toStdString();
    EXPECT_FALSE(f.Instrument().Showing());
    EXPECT_FALSE(f.Ports().Port().Active());
    EXPECT_FALSE(f.Controls().Panel1->isHidden());
    // The window goes on: the receiver back, the next sentence is taken in.
    f.Ports().Port().SetDeviceName(Receiver.SlavePath());
    f.Controls().BtnStartStop->click();
    ASSERT_TRUE(f.Ports().Port().Active());
    Deliver(2, "A", "2.5", "77.0");
    EXPECT_EQ(ShownSpeed(f), QStringLiteral("2.5"));
}

// ---- Random speed and course -----------------------------------------------------------------

TEST_F(ToolsTest, RandomValuesOnThePanelStayWithinTheirRangesAndOnlyValidFixesGetThem)
{
    TForm1& f = MakeFormOnReceiver();
    f.Controls().CBRandom->setChecked(true);
    // A void fix shows nothing, random or not.
    Deliver(1, "V", "5.0", "90.0");
    EXPECT_FALSE(f.Readings().Shown().has_value());
    EXPECT_TRUE(f.Controls().Label1->text().isEmpty());

    const QRegularExpression speedForm(QStringLiteral("^[0-9]\\.[0-9]$"));
    std::set<int> wholes, tenths, courses;
    double highest = 0;
    for (int i = 0; i < 150; ++i) {
        // Standing still as often as moving: the random course replaces "---" too.
        Deliver(2 + i, "A", i % 2 ? "6.2" : "0.0", "123.4");
        ASSERT_TRUE(speedForm.match(ShownSpeed(f)).hasMatch()) << ShownSpeed(f).toStdString();
        wholes.insert(ShownSpeed(f)[0].digitValue());
        tenths.insert(ShownSpeed(f)[2].digitValue());
        ASSERT_TRUE(IsIntText(ShownCourse(f))) << ShownCourse(f).toStdString();
        const int course = TextToInt(ShownCourse(f));
        ASSERT_GE(course, 0);
        ASSERT_LE(course, 360);
        courses.insert(course);
        EXPECT_EQ(f.Controls().Label1->text(), ShownSpeed(f) + QStringLiteral(" ") + f.Chooser().Choices().SpeedUnit);
        EXPECT_EQ(f.Controls().Label2->text(), ShownCourse(f) + QStringLiteral("\u00B0"));
        highest = std::max(highest, TextToReal(ShownSpeed(f)));
    }
    // Over many draws every digit turns up in both places, and the course spreads out.
    EXPECT_EQ(wholes.size(), 10u);
    EXPECT_EQ(tenths.size(), 10u);
    EXPECT_GT(courses.size(), 60u);
    // The random speed takes part in the maximum as a received one would.
    EXPECT_EQ(f.Readings().Maximum(), highest);
    EXPECT_EQ(f.Controls().Label11->text(), RealToText(1, highest) + QStringLiteral(" ") + f.Panel().Texts()[PanelText::Max]);
}

TEST_F(ToolsTest, RandomSpeedOnTheInstrumentStaysWithinNineTenthsOfTheTopRoundedHalfToEven)
{
    TForm1& f = MakeFormOnReceiver("[SPEEDLIMITS]\r\nSPEEDLIMIT1=20\r\nSPEEDLIMIT2=25\r\nSPEEDLIMIT3=8\r\n");
    f.show();
    Deliver(1);
    f.Controls().CBRandom->setChecked(true);
    f.Controls().BtnFullScreen->click();
    ASSERT_TRUE(f.Instrument().Showing()) << Errors.Messages.join('\n').toStdString();
    struct Case {
        int item; // of the top speed choice
        int top;
        int g; // nine tenths of the top, rounded with halves to the even neighbour
    };
    const Case cases[] = {{0, 20, 18}, {1, 25, 22}, {2, 8, 7}};
    const QRegularExpression speedForm(QStringLiteral("^[0-9]+\\.[0-9]$"));
    int serial = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        f.Controls().RGTopSpeedLimit->SetItemIndex(c.item);
        ASSERT_EQ(f.Chooser().Choices().TopSpeed, c.top);
        ASSERT_EQ(f.Readings().Maximum(), 0.0);
        std::set<int> wholes, tenths;
        double highest = 0;
        for (int i = 0; i < 150; ++i) {
            Deliver(serial++, "A", i % 2 ? "3.0" : "0.0", "10.0");
            ASSERT_TRUE(speedForm.match(ShownSpeed(f)).hasMatch()) << ShownSpeed(f).toStdString();
            const double speed = TextToReal(ShownSpeed(f));
            ASSERT_GE(speed, 0.0);
            ASSERT_LE(speed, c.g + 0.9) << ShownSpeed(f).toStdString();
            wholes.insert(int(speed));
            tenths.insert(ShownSpeed(f).back().digitValue());
            ASSERT_TRUE(IsIntText(ShownCourse(f))) << ShownCourse(f).toStdString();
            ASSERT_GE(TextToInt(ShownCourse(f)), 0);
            ASSERT_LE(TextToInt(ShownCourse(f)), 360);
            highest = std::max(highest, speed);
        }
        EXPECT_EQ(tenths.size(), 10u);
        EXPECT_GT(wholes.size(), size_t(c.g / 2));
        EXPECT_EQ(f.Readings().Maximum(), highest);
    }
    EXPECT_TRUE(Errors.Messages.isEmpty()) << Errors.Messages.join('\n').toStdString();
}

} // namespace

