// A text log on screen, with the line access the program uses: insertion at the end
// (as at an untouched caret), line count, a line by index, append a line, clear,
// load and save. The lines live in a line log, the memo's own or one it is given to
// show; the widget is a view of it. A line ends at CR LF, LF or CR; a last line
// break adds no empty line.
#pragma once

#include "core/line_log.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    // Shows the given log from now on (it must outlive every use of the memo); the memo's
    // operations then work on that log.
    void ShowLog(TLineLog* log);
    // Tells the memo that its log was changed from outside; the widget follows.
    void LogChanged() { ScheduleView(); }

    int LineCount() const { return Log->LineCount(); }
    QString Line(int index) const { return Log->Line(index); }
    QStringList Lines() const { return Log->Lines(); }
    QString Text() const { return Log->Text(); }
    int TextLength() const { return Log->Length(); }
    // Changes whenever the text is replaced or cleared (not when text is added), so
    // a reader may keep what it learnt about the complete lines until then.
    quint64 Generation() const { return Log->Generation(); }

    void InsertText(const QString& text);   // at the end, as typed at the caret
    void AppendLine(const QString& line);
    void SetText(const QString& text);
    void Clear();

    // Raises EPlatformError naming the file when it cannot be read or written. Of a very
    // large file, what the INI layer reads of it is shown.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    void SetFontColor(const QColor& color);

    // Brings the widget up to date with the lines now. It otherwise follows by
    // itself: at once after the text was replaced, and at most five times a second
    // while text is added, so a fast stream costs few redisplays. Hidden in a shown
    // window (the panel under the instrument), it follows when it is shown again.
    void FlushView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool ViewReplaced() const;
    void ScheduleView();
    void ShowAddedText();

    TLineLog Own;
    TLineLog* Log = &Own;
    // What the widget shows of the log: its generation, and how far into the log's
    // parts it reaches (the last part it shows and that part's characters).
    quint64 ShownGeneration = 0;
    bool ShownOtherLog = false;
    qsizetype ShownPart = 0;
    qsizetype ShownCharacters = 0;
    bool ViewScheduled = false; // a redisplay of added text is due
    bool ViewSoon = false;      // a redisplay runs at the next turn of the event loop
    bool Behind = false;        // text changed while the memo was hidden in a shown window
    QElapsedTimer LastView;
};
