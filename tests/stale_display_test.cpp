// The stale display without a window: what its signals tell, and when. The readings
// are dimmed and a frame is asked for only when they change, not on every tick; a
// notice holds while the port's state it was given in holds; the messages of a visit
// become one notice.
#include "support/test_support.h"

#include "sources/comport.h"
#include "sources/receiver.h"
#include "ui/instrument/stale_display.h"

#include <gtest/gtest.h>

namespace {

class StaleDisplayTest : public ::testing::Test {
protected:
    StaleDisplayTest()
    {
        Display.SetClock([this] { return Clock; });
        const auto tell = [this](const QString& what) { return [this, what] { Told << what; }; };
        QObject::connect(&Display, &StaleDisplay::ReadingsDimmed, [this](bool d) { Told << (d ? "dimmed" : "undimmed"); });
        QObject::connect(&Display, &StaleDisplay::StatusChanged, [this](const QString& t) { Told << "status " + t; });
        QObject::connect(&Display, &StaleDisplay::MarkChanged, tell(QStringLiteral("frame")));
        QObject::connect(&Display, &StaleDisplay::NoticeShown, [this](const QString& t) { Told << "notice" + t; });
        QObject::connect(&Display, &StaleDisplay::NoticeOutlived, tell(QStringLiteral("outlived")));
        // The port open at 0 and a fix at 1 s: stale from 11 s.
        Receiver.Watchdog().PortOpened(0);
        Receiver.Watchdog().FixTaken(1000);
    }
    // What the display told at that time, in order, for a readable failure.
    std::string At(qint64 ms)
    {
        Clock = ms;
        Told.clear();
        Display.ShowFreshness();
        return Told.join(QStringLiteral(" | ")).toStdString();
    }

    ErrorRecorder Errors;
    TComPort Port{Errors.Report};
    qint64 Clock = 0;
    TReceiver Receiver{Port, [this] { return Clock; }};
    StaleDisplay Display{Port, Receiver, Errors.Report};
    QStringList Told;
};

TEST_F(StaleDisplayTest, DimsAndAsksForAFrameOnlyOnAChange)
{
    const struct {
        qint64 At;
        bool FixBefore;
        QString Mark;
        std::string Told;
    } steps[] = {
        {10999, false, "", "status "},
        {11000, false, "NO DATA 0:10", "dimmed | status no data for 0:10 | frame"},
        {11900, false, "NO DATA 0:10", "status no data for 0:10"},
        {12000, false, "NO DATA 0:11", "status no data for 0:11 | frame"},
        {12500, true, "", "undimmed | status "},
        {12600, false, "", "status "},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.At);
        if (s.FixBefore) Receiver.Watchdog().FixTaken(s.At);
        EXPECT_EQ(At(s.At), s.Told);
        EXPECT_EQ(Display.Mark(), s.Mark);
    }
}

TEST_F(StaleDisplayTest, TheMessagesOfAVisitBecomeANoticeThatHoldsWhileItsStateHolds)
{
    At(2000);
    Display.ShowMessage(QStringLiteral("first"));
    Display.ShowMessage(QStringLiteral("second"));
    EXPECT_EQ(Display.Message(), QStringLiteral("second"));
    EXPECT_TRUE(Display.MessageTimed());
    Told.clear();
    Display.TellMessagesOfVisit();
    EXPECT_EQ(Told.join(QStringLiteral(" | ")).toStdString(), "notice first  \u00B7  second ");
    EXPECT_TRUE(Display.Message().isEmpty());
    EXPECT_FALSE(Display.MessageTimed());
    EXPECT_TRUE(Display.MessagesOfVisit().isEmpty());
    EXPECT_EQ(At(10000), "status ") << "still fresh: the same state";
    EXPECT_EQ(At(11000), "dimmed | status no data for 0:10 | frame | outlived") << "stale now";
    Display.ForgetNotice();
    EXPECT_EQ(At(12000), "status no data for 0:11 | frame");
}

} // namespace
