/*
 * Drives the window's serial port from a pseudo-terminal: Attach opens the port on the slave, then
 * Deliver writes a sentence and runs events until it shows in Memo2. RmcSentence builds the
 * sentences.
 */
#include "support/tools_pty.h"

#include "support/gps_feed.h"

#include "app/form1.h"
#include "platform/comport.h"
#include "platform/error_report.h"
#include "platform/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

bool ToolsReceiver::Write(const QByteArray& bytes) { return Pty.Write(bytes); }

bool ToolsReceiver::Attach(TForm1& form)
{
    if (!Ok()) return false;
    form.ComPort->SetDeviceName(SlavePath());
    RunGuarded([&] { form.ComPort->SetActive(true); });
    // Success is read from the port's own state after the attempt.
    return form.ComPort->Active();
}

bool ToolsReceiver::Deliver(TForm1& form, const QByteArray& sentence)
{
    if (!Write(sentence + "\r\n")) return false;
    const QString line = QString::fromLatin1(sentence);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int n = form.Memo2->LineCount();
        // Only the last line is compared, so a sentence equal to the one already there would match
        // at once; a new serial for each sentence prevents that.
        if (n > 0 && form.Memo2->Line(n - 1) == line) return true;
    }
    return false;
}

QByteArray RmcSentence(int serial, const char* status, const QByteArray& speedKnots, const QByteArray& course,
                       const QByteArray& latitude, const QByteArray& longitude)
{
    // The serial is taken as seconds of the day: 3725 gives 010205.00, and 86400 wraps to
    // 000000.00, repeating serial 0.
    const int seconds = serial % 86400;
    const QByteArray time = QByteArray::number(seconds / 3600).rightJustified(2, '0')
        + QByteArray::number(seconds / 60 % 60).rightJustified(2, '0')
        + QByteArray::number(seconds % 60).rightJustified(2, '0') + ".00";
    const QByteArray body = "GPRMC," + time + "," + status + "," + latitude + "," + longitude + "," + speedKnots + ","
        + course + ",151226,,,A";
    // The checksum covers the text between "$" and "*", without either sign.
    return "$" + body + "*" + NmeaChecksum(body);
}
