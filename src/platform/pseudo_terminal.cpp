/*
 * Opens a raw pseudo-terminal pair and writes bytes into its master within a time limit. The
 * constructor makes the master non-blocking, which Write needs to keep that limit. A Master of -1
 * marks a terminal that did not open or was closed.
 */
#include "platform/pseudo_terminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>

PseudoTerminal::PseudoTerminal(SlaveSide side)
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    cfsetispeed(&raw, B4800);
    cfsetospeed(&raw, B4800);
    if (openpty(&master, &slave, name, &raw, nullptr) != 0) return;
    if (side == KeepSlaveOpen)
        SlaveKept = slave;
    else
        ::close(slave);
    const int flags = fcntl(master, F_GETFL);
    fcntl(master, F_SETFL, flags | O_NONBLOCK);
    Master = master;
    Slave = QString::fromLocal8Bit(name);
}

PseudoTerminal::~PseudoTerminal()
{
    CloseMaster();
    if (SlaveKept >= 0) ::close(SlaveKept);
}

bool PseudoTerminal::Write(const QByteArray& bytes, int timeoutMs)
{
    if (Master < 0) return false;
    QElapsedTimer clock;
    clock.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One call may take only part of the bytes, so a false return can leave the first ones
        // written.
        const ssize_t n = ::write(Master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0) return false;
        // Each wait ends after 50 ms at most, then the write is tried again.
        pollfd p{Master, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(qMin<qint64>(left, 50)));
    }
    return true;
}

void PseudoTerminal::CloseMaster()
{
    if (Master >= 0) ::close(Master);
    // A second call, such as the destructor's, then closes nothing.
    Master = -1;
}
