#include "ui/controls/memo.h"

#include "platform/error_report.h"
#include "platform/inifile.h"

#include <QFile>
#include <QScrollBar>
#include <QTimer>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A log only grows and is cleared: no undo history to keep.
    setUndoRedoEnabled(false);
}

void TMemo::ShowLog(TLineLog* log)
{
    Log = log;
    ShownOtherLog = true;
    ScheduleView();
}

void TMemo::InsertText(const QString& text)
{
    Log->Add(text);
    ScheduleView();
}

void TMemo::AppendLine(const QString& line)
{
    Log->AppendLine(line);
    ScheduleView();
}

void TMemo::SetText(const QString& text)
{
    Log->SetText(text);
    ScheduleView();
}

void TMemo::Clear() { SetText(QString()); }

void TMemo::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EPlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    SetText(DecodeFileText(ReadBoundedBytes(f))); // a file of any size: what the INI layer reads of it
}

void TMemo::SaveToFile(const QString& fileName) const
{
    QString text;
    for (const QString& l : Lines()) text += l + QStringLiteral("\r\n");
    bool ascii = true;
    for (QChar c : std::as_const(text))
        if (c.unicode() > 0x7F) { ascii = false; break; }
    const QByteArray bytes = ascii ? text.toLatin1() : text.toUtf8();
    if (!ReplaceFileWhole(fileName, bytes))
        throw EPlatformError(QStringLiteral("Unable to write to %1").arg(fileName));
}

void TMemo::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

bool TMemo::ViewReplaced() const { return ShownOtherLog || ShownGeneration != Log->Generation(); }

void TMemo::ScheduleView()
{
    constexpr qint64 AppendInterval = 200; // milliseconds between redisplays of added text
    if (window()->isVisible() && !isVisible()) {
        Behind = true;
        return;
    }
    qint64 delay = 0;
    if (!ViewReplaced() && LastView.isValid()) delay = qMax<qint64>(0, AppendInterval - LastView.elapsed());
    if (delay == 0) {
        // A replaced text is shown at once, even while added text waits for its turn.
        if (ViewSoon) return;
        ViewSoon = true;
        QTimer::singleShot(0, this, [this] { FlushView(); });
    } else if (!ViewScheduled) {
        ViewScheduled = true;
        QTimer::singleShot(int(delay), this, [this] { FlushView(); });
    }
}

void TMemo::showEvent(QShowEvent* event)
{
    QPlainTextEdit::showEvent(event);
    if (!Behind) return;
    Behind = false;
    FlushView();
}

void TMemo::FlushView()
{
    ViewScheduled = false;
    ViewSoon = false;
    LastView.start();
    if (ViewReplaced()) {
        ShownOtherLog = false;
        ShownGeneration = Log->Generation();
        ShownPart = Log->PartCount() - 1;
        ShownCharacters = Log->Part(ShownPart).size();
        setPlainText(Log->Joined(u"\n"));
        moveCursor(QTextCursor::End);
        return;
    }
    ShowAddedText();
}

// The log only grows between replacements: the rest of the last part shown, then
// each later part on a line of its own.
void TMemo::ShowAddedText()
{
    QString added = Log->Part(ShownPart).sliced(ShownCharacters).toString();
    for (qsizetype i = ShownPart + 1; i < Log->PartCount(); ++i) {
        added += QLatin1Char('\n');
        added += Log->Part(i);
    }
    ShownPart = Log->PartCount() - 1;
    ShownCharacters = Log->Part(ShownPart).size();
    if (added.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
    // The widget's caret at the end moves on with the added text; the view follows it.
    if (!textCursor().atEnd()) moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
