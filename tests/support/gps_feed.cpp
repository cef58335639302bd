#include "support/gps_feed.h"

#include "platform/comport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

void GpsFeedTest::SetUp()
{
    ASSERT_TRUE(Pty.IsOpen());
    MakeForm();
    Errors.Messages.clear();
    Form->SpeedUnitFactorReal = 1.0;
    Form->SpeedUnitStr = QStringLiteral("Knots");
    OpenPort();
}

void GpsFeedTest::OpenPort()
{
    Form->ComPort->SetActive(false);
    Form->ComPort->SetDeviceName(Pty.SlavePath());
    Form->ComPort->SetBaudRate(4800);
    Form->ComPort->SetActive(true);
    ASSERT_TRUE(Form->ComPort->Active());
}

void GpsFeedTest::Send(const QByteArray& bytes)
{
    const qint64 target = Form->ComPort->TotalBytesRead() + bytes.size();
    ASSERT_TRUE(Pty.Write(bytes));
    QElapsedTimer clock;
    clock.start();
    while (Form->ComPort->TotalBytesRead() < target && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    ASSERT_EQ(Form->ComPort->TotalBytesRead(), target) << "the port did not read what was written";
}

void GpsFeedTest::SendInPieces(const QByteArray& bytes, const QList<int>& sizes)
{
    qsizetype at = 0;
    int i = 0;
    while (at < bytes.size()) {
        const int size = sizes.isEmpty() ? int(bytes.size()) : qMax(1, sizes[i++ % sizes.size()]);
        Send(bytes.mid(at, size));
        if (::testing::Test::HasFatalFailure()) return;
        at += size;
    }
}
