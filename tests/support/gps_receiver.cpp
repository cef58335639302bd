/*
 * Feeds a window's port through a pseudo-terminal and runs events until the data has arrived.
 * Attach comes first; after it, Send waits on the port's byte count, while Deliver waits for the
 * text to show up in Memo2. RmcSentence builds lines without CR LF, as Deliver expects them.
 */
#include "support/gps_receiver.h"

#include "ui/window/form1.h"
#include "ui/ports/port_control.h"
#include "core/nmea.h"
#include "sources/comport.h"
#include "platform/error_report.h"
#include "ui/controls/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

bool GpsReceiver::Attach(TForm1& form, ErrorReport& errors)
{
    if (!Ok()) return false;
    // Closing first means the name and speed are set on an inactive port and the activation below
    // opens it anew.
    form.Ports().Port().SetActive(false);
    form.Ports().Port().SetDeviceName(SlavePath());
    form.Ports().Port().SetBaudRate(4800);
    errors.RunGuarded([&] { form.Ports().Port().SetActive(true); });
    return form.Ports().Port().Active();
}

bool GpsReceiver::Send(TForm1& form, const QByteArray& bytes)
{
    // The count is a running total, so the target is fixed before writing: with 100 bytes read and
    // 20 to send, it is 120.
    const qint64 target = form.Ports().Port().TotalBytesRead() + bytes.size();
    if (!Write(bytes)) return false;
    QElapsedTimer clock;
    clock.start();
    while (form.Ports().Port().TotalBytesRead() < target && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Equality also fails the call when more bytes came in than were sent.
    return form.Ports().Port().TotalBytesRead() == target;
}

bool GpsReceiver::SendInPieces(TForm1& form, const QByteArray& bytes, const QList<int>& sizes)
{
    qsizetype at = 0;
    int i = 0;
    while (at < bytes.size()) {
        // Sizes {3, 5} cut 10 bytes into 3, 5 and 2, as mid() stops at the end. The minimum of 1
        // keeps a size of 0 from looping forever.
        const int size = sizes.isEmpty() ? int(bytes.size()) : qMax(1, sizes[i++ % sizes.size()]);
        // Each piece must be read before the next is written, or two could merge into one read.
        if (!Send(form, bytes.mid(at, size))) return false;
        at += size;
    }
    return true;
}

bool GpsReceiver::Deliver(TForm1& form, const QByteArray& sentence)
{
    if (!Write(sentence + "\r\n")) return false;
    const QString line = QString::fromLatin1(sentence);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const int n = form.Controls().Memo2->LineCount();
        // Only the last line is compared, so a sentence equal to the one already there matches at
        // once; a new serial in RmcSentence avoids that.
        if (n > 0 && form.Controls().Memo2->Line(n - 1) == line) return true;
    }
    return false;
}

QByteArray RmcSentence(int serial, const char* status, const QByteArray& speedKnots, const QByteArray& course,
                       const QByteArray& latitude, const QByteArray& longitude)
{
    // The serial counts seconds of a day: 3661 gives 010101.00, and the times repeat after 86400.
    const int seconds = serial % 86400;
    const QByteArray time = QByteArray::number(seconds / 3600).rightJustified(2, '0')
        + QByteArray::number(seconds / 60 % 60).rightJustified(2, '0')
        + QByteArray::number(seconds % 60).rightJustified(2, '0') + ".00";
    const QByteArray body = "GPRMC," + time + "," + status + "," + latitude + "," + longitude + "," + speedKnots + ","
        + course + ",151226,,,A";
    return "$" + body + "*" + NmeaChecksum(body);
}
