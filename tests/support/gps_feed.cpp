/*
 * Prepares a window that reads from a pseudo-terminal and turns the receiver's false results into
 * test failures.
 */
#include "support/gps_feed.h"

void GpsFeedTest::SetUp()
{
    ASSERT_TRUE(Pty.IsOpen());
    MakeForm();
    // Drops what was reported while the form was made, so OpenPort's failure message lists only
    // later errors.
    Errors.Messages.clear();
    ChangeChoices(*Form, [&](InstrumentChoices& chosen) {
        chosen.SpeedUnitFactor = 1.0;
        chosen.SpeedUnit = QStringLiteral("Knots");
    });
    OpenPort();
}

void GpsFeedTest::OpenPort() { ASSERT_TRUE(Pty.Attach(*Form, Errors.Report)) << Errors.Messages.join('\n').toStdString(); }

void GpsFeedTest::Send(const QByteArray& bytes)
{
    ASSERT_TRUE(Pty.Send(*Form, bytes)) << "the port did not read what was written";
}

void GpsFeedTest::SendInPieces(const QByteArray& bytes, const QList<int>& sizes)
{
    ASSERT_TRUE(Pty.SendInPieces(*Form, bytes, sizes)) << "the port did not read what was written";
}
