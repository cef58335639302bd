// Lines of text as a log keeps them: text added at the end in pieces of any size,
// split at CR LF, LF or CR; the last line stays open until its line break arrives,
// and a last line break adds no empty line.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

class TLineLog {
public:
    int LineCount() const;
    QString Line(int index) const; // empty outside the lines
    QStringList Lines() const;
    QString Text() const; // lines joined by CR LF
    int Length() const { return Characters; }
    // Changes whenever the text is replaced or cleared (not when text is added), so
    // a reader may keep what it learnt about the complete lines until then.
    quint64 Generation() const { return Gen; }

    // The text split so far: the last part is the open line (empty after a line break).
    const QStringList& Parts() const { return Split; }

    void Add(QStringView text);
    void AppendLine(const QString& line); // ends an open line first
    void SetText(const QString& text);
    void Clear();

private:
    QStringList Split{QString()};
    bool PendingCR = false; // the text ended with CR: a following LF belongs to it
    int Characters = 0;
    quint64 Gen = 0;
};
