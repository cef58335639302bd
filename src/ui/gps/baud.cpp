// The serial port's baud rate: the stored choice, applied to the open port at once, and
// the automatic search, which sets one rate after another until whole sentences with
// matching checksums arrive. A device that ignores the rate (most USB receivers) sends
// them at the first rate tried, so it is never moved.
#include "ui/window/form1.h"

#include "core/options.h"
#include "sources/comport.h"
#include "ui/controls/memo.h"

#include <QComboBox>
#include <QStatusBar>
#include <QTimer>

#include <chrono>

namespace {

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int TForm1::OpeningBaudRate() const { return BaudSetting == AutomaticBaud ? FoundBaud : BaudSetting; }

// A network source is named by an address ("udp://:10110"); anything else is a serial device.
bool TForm1::PortHasBaudRate() const { return !ComPort->DeviceName().contains(QStringLiteral("://")); }

void TForm1::ShowBaudChoice() { ComboBoxBaud->setCurrentIndex(ComboBoxBaud->findData(BaudSetting)); }

void TForm1::ComboBoxBaudChange()
{
    BaudSetting = ComboBoxBaud->currentData().toInt();
    try {
        StoreSetting([this](const QString& file) { WriteBaud(file, BaudSetting); });
        // A chosen rate holds until the next choice, whatever the search found before.
        if (BaudSetting != AutomaticBaud) ComPort->SetBaudRate(BaudSetting);
        RestartBaudSearch();
    } catch (...) {
        ShowPortState();
        throw;
    }
    ShowPortState();
}

void TForm1::RestartBaudSearch()
{
    BaudSearchTimer->stop();
    if (BaudSetting != AutomaticBaud || !ComPort->Active() || !PortHasBaudRate()) {
        BaudSearch.Stop();
        return;
    }
    // The rate the port has is tried first: a device that sends at it stays undisturbed.
    BaudSearch.Start(ComPort->BaudRate(), NowMs());
    BaudSearchTimer->start(static_cast<int>(BaudSearch.IntervalMs));
}

void TForm1::BaudSearchTimeout()
{
    // The port closed meanwhile (stop button, device gone): opening it again searches anew.
    if (!ComPort->Active() || !PortHasBaudRate()) {
        BaudSearch.Stop();
        return;
    }
    const qint64 now = NowMs();
    if (const std::optional<int> rate = BaudSearch.Due(now)) {
        ComPort->SetBaudRate(*rate);
        ShowPortState();
    }
    if (BaudSearch.Searching()) BaudSearchTimer->start(static_cast<int>(BaudSearch.MsUntilDue(now)));
}

void TForm1::BaudSearchHeard(const QString& received)
{
    if (!BaudSearch.Heard(received.toLatin1(), NowMs())) return;
    BaudSearchTimer->stop();
    ShowPortState();
    // The next start opens at the found rate, and the search confirms it at once.
    if (BaudSearch.Rate() == FoundBaud) return;
    FoundBaud = BaudSearch.Rate();
    StoreSetting([this](const QString& file) { WriteFoundBaud(file, FoundBaud); });
}

QString TForm1::BaudRateText() const
{
    if (!PortHasBaudRate()) return QString();
    const int rate = ComPort->BaudRate();
    if (BaudSearch.Searching()) return QStringLiteral(": trying %1 baud (searching automatically)").arg(rate);
    if (BaudSearch.Found()) return QStringLiteral(": %1 baud (found automatically)").arg(rate);
    return QStringLiteral(": %1 baud").arg(rate);
}
