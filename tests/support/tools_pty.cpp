#include "support/tools_pty.h"

#include "app/form1.h"
#include "platform/memo.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

ToolsReceiver::ToolsReceiver()
{
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    // Raw line discipline: the bytes reach the port exactly as written.
    termios t {};
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    Master = master;
    SlaveKeepOpen = slave; // keeps the terminal alive while the port closes and reopens
    Slave = QString::fromLocal8Bit(name);
}

ToolsReceiver::~ToolsReceiver()
{
    if (Master >= 0) ::close(Master);
    if (SlaveKeepOpen >= 0) ::close(SlaveKeepOpen);
}

bool ToolsReceiver::Write(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(Master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += n;
    }
    return true;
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
        if (n > 0 && form.Memo2->Line(n - 1) == line) return true;
    }
    return false;
}

QByteArray RmcSentence(int serial, const char* status, const QByteArray& speedKnots, const QByteArray& course,
                       const QByteArray& latitude, const QByteArray& longitude)
{
    const int seconds = serial % 86400;
    const QByteArray time = QByteArray::number(seconds / 3600).rightJustified(2, '0')
        + QByteArray::number(seconds / 60 % 60).rightJustified(2, '0')
        + QByteArray::number(seconds % 60).rightJustified(2, '0') + ".00";
    const QByteArray body = "GPRMC," + time + "," + status + "," + latitude + "," + longitude + "," + speedKnots + ","
        + course + ",151226,,,A";
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    return "$" + body + "*" + QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');
}
