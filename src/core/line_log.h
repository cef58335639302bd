// Lines of text as a log keeps them: text added at the end in pieces of any size,
// split at CR LF, LF or CR; the last line stays open until its line break arrives,
// and a last line break adds no empty line.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TLineLog {
public:
    int LineCount() const;
    QString Line(int index) const; // empty outside the lines
    // The same without a copy; valid until the log changes.
    QStringView LineView(int index) const;
    QStringList Lines() const;
    QString Text() const; // lines joined by CR LF
    int Length() const { return Characters; }
    // Changes whenever the text is replaced or cleared (not when text is added), so
    // a reader may keep what it learnt about the complete lines until then.
    quint64 Generation() const { return Gen; }
    // The text split so far: the last part is the open line (empty after a line break).
    qsizetype PartCount() const { return Starts.size(); }
    QStringView Part(qsizetype index) const;
    QString Joined(QStringView separator) const; // the parts

    void Add(QStringView text);
    void AppendLine(QStringView line); // ends an open line first
    void SetText(const QString& text);
    void Clear();

private:
    // The parts' characters one after the other, and where each part starts: one
    // buffer rather than a string for each line, as a log of thousands of lines
    // would otherwise cost an allocation per line.
    QString Buffer;
    QList<qsizetype> Starts{0};
    bool PendingCR = false; // the text ended with CR: a following LF belongs to it
    int Characters = 0;
    quint64 Gen = 0;
};
