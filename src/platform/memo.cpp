/*
 * Keeps a growing text as a list of lines and lets the widget trail behind it. Added and replaced
 * text both go through Append, which updates the lines and queues what the widget still lacks;
 * ScheduleView then sets a timer and FlushView redraws. Reading and saving use the lines alone, so
 * they need no redisplay first. Parts always has at least one entry, the open last line, which the
 * calls to last() rely on.
 */
#include "platform/memo.h"

#include "platform/error_report.h"
#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QScrollBar>
#include <QTimer>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // A log only grows and is cleared: no undo history to keep.
    setUndoRedoEnabled(false);
}

// An empty last part is not counted: "a\r\nb" and "a\r\nb\r\n" both give 2, an empty text 0.
int TMemo::LineCount() const
{
    return static_cast<int>(Parts.size()) - (Parts.last().isEmpty() ? 1 : 0);
}

QString TMemo::Line(int index) const
{
    if (index < 0 || index >= Parts.size()) return QString();
    return Parts[index];
}

QStringList TMemo::Lines() const
{
    QStringList l = Parts;
    if (l.last().isEmpty()) l.removeLast();
    return l;
}

QString TMemo::Text() const
{
    QString t = Parts.join(QStringLiteral("\r\n"));
    return t;
}

void TMemo::Append(const QString& text)
{
    const int n = static_cast<int>(text.size());
    const QChar* data = text.constData();
    int i = 0;
    // A CR LF split over two calls is one break: after "a\r", the text "\nb" skips its LF and
    // leaves the lines a and b.
    if (PendingCR && n > 0 && data[0] == QLatin1Char('\n')) i = 1;
    PendingCR = false;
    // While a replacement waits, FlushView will take the whole text from Parts, so nothing is
    // queued here.
    const bool view = !ViewReplace;
    while (i < n) {
        // The run of ordinary characters up to the next line break goes in one piece.
        int j = i;
        while (j < n && data[j] != QLatin1Char('\r') && data[j] != QLatin1Char('\n')) ++j;
        if (j > i) {
            Parts.last().append(data + i, j - i);
            if (view) ViewAppend.append(data + i, j - i);
        }
        if (j == n) break;
        Parts << QString();
        if (view) ViewAppend += QLatin1Char('\n');
        if (data[j] == QLatin1Char('\r')) {
            if (j + 1 < n) {
                if (data[j + 1] == QLatin1Char('\n')) ++j;
            } else {
                PendingCR = true;
            }
        }
        i = j + 1;
    }
    Length += n;
    ScheduleView();
}

void TMemo::InsertText(const QString& text) { Append(text); }

void TMemo::AppendLine(const QString& line)
{
    if (!Parts.last().isEmpty()) Append(QStringLiteral("\n"));
    // Otherwise, after text ending in CR, the LF of an empty line would pass for the rest of that
    // break and the line would be lost.
    PendingCR = false;
    Append(line + QLatin1Char('\n'));
}

void TMemo::SetText(const QString& text)
{
    Parts = QStringList{QString()};
    PendingCR = false;
    Length = 0;
    ++Gen;
    // Set before Append, so the new text is not queued as an addition and ScheduleView does not
    // delay it.
    ViewReplace = true;
    ViewAppend.clear();
    Append(text);
}

void TMemo::Clear() { SetText(QString()); }

void TMemo::LoadFromFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EPlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, f.errorString()));
    SetText(DecodeFileText(f.readAll()));
}

void TMemo::SaveToFile(const QString& fileName) const
{
    QString text;
    for (const QString& l : Lines()) text += l + QStringLiteral("\r\n");
    bool ascii = true;
    for (QChar c : std::as_const(text))
        if (c.unicode() > 0x7F) { ascii = false; break; }
    const QByteArray bytes = ascii ? text.toLatin1() : text.toUtf8();
    QSaveFile out(fileName);
    // Where no temporary file can be created, opening fails instead of overwriting the old file in
    // place.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw EPlatformError(QStringLiteral("Unable to write to %1").arg(fileName));
}

void TMemo::SetFontColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

void TMemo::ScheduleView()
{
    constexpr qint64 AppendInterval = 200; // milliseconds between redisplays of added text
    qint64 delay = 0;
    // With 50 ms gone since the last redisplay the next waits 150; after 200 or more it does not
    // wait.
    if (!ViewReplace && LastView.isValid()) delay = qMax<qint64>(0, AppendInterval - LastView.elapsed());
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

void TMemo::FlushView()
{
    ViewScheduled = false;
    ViewSoon = false;
    LastView.start();
    if (ViewReplace) {
        ViewReplace = false;
        ViewAppend.clear();
        setPlainText(Parts.join(QLatin1Char('\n')));
        moveCursor(QTextCursor::End);
        return;
    }
    if (ViewAppend.isEmpty()) return;
    // A separate cursor inserts at the end wherever the widget's caret stands.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(ViewAppend);
    ViewAppend.clear();
    // The widget's caret at the end moves on with the added text; the view follows it.
    if (!textCursor().atEnd()) moveCursor(QTextCursor::End);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}
