// The text log: lines built from text added in pieces, and the widget following it.
#include "support/test_support.h"

#include "ui/controls/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Checks that a memo splits text into lines the same way wherever the text was cut into pieces,
// and that the widget ends up showing that text. The tests read two sides: the lines, count and
// length are expected right after a call, while toPlainText is compared only once the view has
// caught up through FlushView, through running events or through being shown again. The
// parameterised cases cover the line breaks. The separate tests cover clearing, appending, a
// hidden page and a TLineLog that the memo shows but does not own.
struct Pieces {
    // Becomes the end of the generated test name, so it must be unique and hold only letters,
    // digits and underscores.
    const char* what;
    QStringList pieces;
    // A break at the end of the text opens no further line: "ab\r\ncd\r\n" gives two lines, not
    // three.
    QStringList lines;
};

class MemoLinesTest : public ::testing::TestWithParam<Pieces> {};

TEST_P(MemoLinesTest, LinesOfTextAddedInPieces)
{
    TMemo memo;
    // Counts the break characters too: "ab\r\ncd\r\n" makes 8, though its lines hold only 4
    // characters.
    int length = 0;
    for (const QString& p : GetParam().pieces) {
        memo.InsertText(p);
        length += p.size();
    }
    EXPECT_EQ(memo.Lines(), GetParam().lines);
    EXPECT_EQ(memo.LineCount(), GetParam().lines.size());
    for (int i = 0; i < GetParam().lines.size(); ++i) EXPECT_EQ(memo.Line(i), GetParam().lines[i]);
    EXPECT_EQ(memo.TextLength(), length);
    // The widget shows the same text, its line breaks as LF, once it has followed.
    QString shown = GetParam().pieces.join(QString());
    // CRLF has to go first, or each pair would turn into two LFs. The pieces are joined before
    // this, so a pair cut in two ("ab\r" then "\ncd\r") still counts as one break.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    memo.FlushView();
    EXPECT_EQ(memo.toPlainText(), shown);
}

// crlf_split needs a CR at the end of one piece to be remembered, so that the LF opening the next
// adds no blank line. In cr_then_text the same CR is a complete break by itself.
INSTANTIATE_TEST_SUITE_P(
    Breaks, MemoLinesTest,
    ::testing::Values(
        Pieces{"empty", {}, {}},
        Pieces{"crlf", {QStringLiteral("ab\r\ncd\r\n")}, {QStringLiteral("ab"), QStringLiteral("cd")}},
        Pieces{"crlf_split", {QStringLiteral("ab\r"), QStringLiteral("\ncd\r"), QStringLiteral("\n")}, {QStringLiteral("ab"), QStringLiteral("cd")}},
        Pieces{"lf_and_cr", {QStringLiteral("a\nb\rc")}, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        Pieces{"blank_lines", {QStringLiteral("a\r\n\r\n\nb")}, {QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}},
        Pieces{"open_line", {QStringLiteral("$GP"), QStringLiteral("RMC,1"), QStringLiteral(",2")}, {QStringLiteral("$GPRMC,1,2")}},
        Pieces{"cr_then_text", {QStringLiteral("a\r"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}}),
    [](const ::testing::TestParamInfo<Pieces>& info) { return std::string(info.param.what); });

TEST(Memo, ClearingStartsAFreshTextAndChangesTheGeneration)
{
    TMemo memo;
    memo.InsertText(QStringLiteral("one\r\ntwo\r\n"));
    const quint64 before = memo.Generation();
    memo.AppendLine(QStringLiteral("three"));
    EXPECT_EQ(memo.Generation(), before) << "adding text keeps the generation";
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));
    memo.Clear();
    EXPECT_NE(memo.Generation(), before);
    EXPECT_EQ(memo.LineCount(), 0);
    EXPECT_EQ(memo.TextLength(), 0);
    memo.InsertText(QStringLiteral("\nx")); // a CR before the clearing does not swallow this LF
    // The leading LF ends an empty first line, hence two lines.
    EXPECT_EQ(memo.Lines(), (QStringList{QString(), QStringLiteral("x")}));
    memo.FlushView();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("\nx"));
}

TEST(Memo, AppendLineEndsAnOpenLineFirst)
{
    TMemo memo;
    memo.InsertText(QStringLiteral("partial"));
    memo.AppendLine(QStringLiteral("whole"));
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("partial"), QStringLiteral("whole")}));
    // Must not join "whole": AppendLine also ends the line it adds.
    memo.InsertText(QStringLiteral("next"));
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("partial"), QStringLiteral("whole"), QStringLiteral("next")}));
}

// Lets events run until the widget shows the text (or a few seconds have passed).
QString ShownAfterEvents(const TMemo& memo, const QString& expected)
{
    QElapsedTimer clock;
    clock.start();
    while (memo.toPlainText() != expected && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return memo.toPlainText();
}

TEST(Memo, WidgetFollowsByItself)
{
    TMemo memo;
    memo.SetText(QStringLiteral("first\r\n"));
    memo.InsertText(QStringLiteral("second\r\nthi"));
    EXPECT_EQ(ShownAfterEvents(memo, QStringLiteral("first\nsecond\nthi")), QStringLiteral("first\nsecond\nthi"));
    // Completes the open "thi", so the widget has to extend its last line instead of starting
    // another.
    memo.InsertText(QStringLiteral("rd\r\n"));
    memo.InsertText(QStringLiteral("fourth"));
    EXPECT_EQ(ShownAfterEvents(memo, QStringLiteral("first\nsecond\nthird\nfourth")), QStringLiteral("first\nsecond\nthird\nfourth"));
    memo.Clear();
    EXPECT_EQ(ShownAfterEvents(memo, QString()), QString());
}

TEST(Memo, ReplacedTextIsShownAtTheNextTurnOfTheEventLoop)
{
    TMemo memo;
    memo.InsertText(QStringLiteral("a\r\n"));
    memo.FlushView();
    memo.InsertText(QStringLiteral("b\r\n")); // added text waits for its turn
    memo.SetText(QStringLiteral("fresh\r\ntext"));
    // A single pass without waiting: the replacement must already be due, and the pending "b" must
    // not turn up after it.
    QCoreApplication::processEvents();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("fresh\ntext"));
}

// Behind another page of a shown window (the panel under the instrument) the widget
// does no work for added text; shown again, it shows all of it.
TEST(Memo, HiddenPageCatchesUpWhenShown)
{
    QWidget window;
    QWidget* page = new QWidget(&window);
    TMemo* memo = new TMemo(page);
    memo->InsertText(QStringLiteral("before\r\n"));
    window.show();
    EXPECT_EQ(ShownAfterEvents(*memo, QStringLiteral("before\n")), QStringLiteral("before\n"));
    page->hide();
    memo->InsertText(QStringLiteral("while hidden"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("before\n")) << "a hidden memo is left as it was";
    EXPECT_EQ(memo->LineCount(), 2) << "the lines themselves are kept";
    page->show();
    // No events run between show() and this read, so the catching up has to happen within show()
    // itself.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("before\nwhile hidden"));
}

TEST(Memo, ShowsALogKeptElsewhere)
{
    // Declared before the memo and so destroyed after it, as the memo is given its address.
    TLineLog log;
    log.Add(u"kept\r\nope");
    TMemo memo;
    memo.InsertText(QStringLiteral("own text"));
    memo.ShowLog(&log);
    EXPECT_EQ(memo.Lines(), (QStringList{QStringLiteral("kept"), QStringLiteral("ope")}));
    EXPECT_EQ(ShownAfterEvents(memo, QStringLiteral("kept\nope")), QStringLiteral("kept\nope"));
    // The "n" completes the open "ope". LogChanged follows each change made directly to the log,
    // whether text was added or replaced.
    log.Add(u"n\r\nnext");
    memo.LogChanged();
    memo.FlushView();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("kept\nopen\nnext"));
    log.SetText(QStringLiteral("fresh"));
    memo.LogChanged();
    EXPECT_EQ(ShownAfterEvents(memo, QStringLiteral("fresh")), QStringLiteral("fresh"));
    memo.Clear();
    EXPECT_EQ(log.LineCount(), 0) << "the memo's operations work on the log it shows";
}

} // namespace
