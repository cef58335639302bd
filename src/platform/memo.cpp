#include "platform/memo.h"

#include "platform/error_report.h"
#include "platform/inifile.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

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
    int start = 0;
    const int n = text.size();
    if (PendingCR && n > 0 && text[0] == QLatin1Char('\n')) start = 1;
    PendingCR = false;
    QString& open = Parts.last();
    QString current = open;
    for (int i = start; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            Parts.last() = current;
            Parts << QString();
            current.clear();
            if (c == QLatin1Char('\r')) {
                if (i + 1 < n) {
                    if (text[i + 1] == QLatin1Char('\n')) ++i;
                } else {
                    PendingCR = true;
                }
            }
        } else {
            current += c;
        }
    }
    Parts.last() = current;
    Length += n;
    ScheduleView();
}

void TMemo::InsertText(const QString& text) { Append(text); }

void TMemo::AppendLine(const QString& line)
{
    if (!Parts.last().isEmpty()) Append(QStringLiteral("\n"));
    PendingCR = false;
    Append(line + QLatin1Char('\n'));
}

void TMemo::SetText(const QString& text)
{
    Parts = QStringList{QString()};
    PendingCR = false;
    Length = 0;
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
    // The widget follows the store once the current event is done, so a burst of
    // small reads costs one redisplay.
    ViewDirty = true;
    if (ViewScheduled) return;
    ViewScheduled = true;
    QTimer::singleShot(0, this, [this] { UpdateView(); });
}

void TMemo::UpdateView()
{
    ViewScheduled = false;
    if (!ViewDirty) return;
    ViewDirty = false;
    setPlainText(Parts.join(QLatin1Char('\n')));
    moveCursor(QTextCursor::End);
}
