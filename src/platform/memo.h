// A text log with the line access the program uses: insertion at the end (as at
// an untouched caret), line count, a line by index, append a line, clear, load
// and save. The lines are kept in a store of their own; the widget shows them.
// A line ends at CR LF, LF or CR; a last line break adds no empty line.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    int LineCount() const;
    QString Line(int index) const;
    QStringList Lines() const;
    QString Text() const;
    int TextLength() const { return Length; }
    // Changes whenever the text is replaced or cleared (not when text is added), so
    // a reader may keep what it learnt about the complete lines until then.
    quint64 Generation() const { return Gen; }

    void InsertText(const QString& text);   // at the end, as typed at the caret
    void AppendLine(const QString& line);
    void SetText(const QString& text);
    void Clear();

    // Raises EPlatformError naming the file when it cannot be read or written.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    void SetFontColor(const QColor& color);

    // Brings the widget up to date with the lines now. It otherwise follows by
    // itself: at once after the text was replaced, and at most five times a second
    // while text is added, so a fast stream costs few redisplays.
    void FlushView();

private:
    void Append(const QString& text);
    void ScheduleView();

    QStringList Parts{QString()}; // text split at line breaks; the last part is the open line
    bool PendingCR = false;       // the text ended with CR: a following LF belongs to it
    int Length = 0;
    quint64 Gen = 0;
    // The widget is brought up to date once per turn of the event loop: either the
    // text added since (line breaks as LF), or the whole text after a replacement.
    QString ViewAppend;
    bool ViewReplace = false;
    bool ViewScheduled = false; // a redisplay of added text is due
    bool ViewSoon = false;      // a redisplay runs at the next turn of the event loop
    QElapsedTimer LastView;
};
