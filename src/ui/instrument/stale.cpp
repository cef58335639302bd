// Old data made unmistakable: the watchdog's answer shown on the panel (dimmed
// readings, the cause and the age on the status bar) and on the instrument (a
// frame once a second with dimmed figures and a mark), by a timer that runs only
// until the next change the watchdog tells of.
#include "ui/window/form1.h"

#include "sources/receiver.h"

#include "ui/bell/bell_player.h"

#include "core/basis.h"
#include "sources/comport.h"
#include "platform/error_report.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

#include <chrono>

namespace {

qint64 SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void DimPanel(TForm1& f, bool dimmed)
{
    if (f.PanelDimmed == dimmed) return;
    f.PanelDimmed = dimmed;
    for (QLabel* l : {f.Controls().Label1, f.Controls().Label11, f.Controls().Label2, f.Controls().Label3}) {
        QPalette p = f.Controls().Panel1->palette();
        if (dimmed) p.setColor(QPalette::WindowText, ToQColor(StaleLabelColour));
        l->setPalette(p);
    }
}

void ShowStaleStatus(TForm1& f, const QString& text)
{
    f.LbStale->setText(text);
    f.LbStale->setVisible(!text.isEmpty());
}

// The timer wakes at the next change the watchdog tells of (the data turning stale,
// or the next second of the shown age); while nothing can change it stays idle.
void ArmStaleTimer(TForm1& f, qint64 now)
{
    const std::optional<qint64> next = f.Receiver().Watchdog().NextChange(now);
    if (!next) {
        f.StaleTimer->stop();
        return;
    }
    f.StaleTimer->start(static_cast<int>(qBound<qint64>(1, *next - now, qint64(24) * 3600 * 1000)));
}

// A stale frame whenever its mark changes, so at most once a second (the age is shown
// in whole seconds); each frame asks the bell, which keeps the computer's time.
void ShowStaleOnInstrument(TForm1& f, const QString& mark)
{
    if (!f.InstrumentScreen) return;
    if (mark.isEmpty()) {
        // The next valid fix draws the normal frame; this only forgets the mark.
        f.StaleMarkStr.clear();
        return;
    }
    if (mark == f.StaleMarkStr) return;
    f.StaleMarkStr = mark;
    f.RedrawInstrument();
    f.Bell().TimeShown(f.TimeStr);
}

} // namespace

void TForm1::BuildStaleWatch()
{
    LbStale = new QLabel(StatusBar1);
    QPalette p = LbStale->palette();
    p.setColor(QPalette::WindowText, QColor(150, 0, 0));
    LbStale->setPalette(p);
    StatusBar1->addPermanentWidget(LbStale);
    LbStale->hide();
    StaleTimer = new QTimer(this);
    StaleTimer->setSingleShot(true);
    connect(StaleTimer, &QTimer::timeout, this, [this] { Report.RunGuarded([this] { StaleTick(); }); });
    MessageTimer = new QTimer(this);
    MessageTimer->setSingleShot(true);
    connect(MessageTimer, &QTimer::timeout, this, [this] { Report.RunGuarded([this] { EndInstrumentMessage(); }); });
    TimeOfDay = [] { return QTime::currentTime(); };
}

qint64 TForm1::Now() const { return MonotonicClock ? MonotonicClock() : SteadyMilliseconds(); }

void TForm1::WatchPort() { ShowFreshness(); }

void TForm1::ShowFreshness()
{
    const qint64 now = Now();
    Intake->HearPortState();
    const StaleCause cause = Intake->Watchdog().Cause(now);
    const qint64 age = Intake->Watchdog().Age(now);
    DimPanel(*this, cause != StaleCause::None);
    ShowStaleStatus(*this, StaleStatusText(cause, age, LangStaleWords));
    ShowStaleOnInstrument(*this, StaleMarkText(cause, age, LangStaleWords));
    ArmStaleTimer(*this, now);
    // A notice outlives its cause no longer than the state it was given in.
    if (!NoticeState.isEmpty() && NoticeState != PortStateKey()) ShowPortStatus();
}

QString TForm1::PortStateKey() const
{
    const bool flags[] = {ComPort->Active(), ComPort->DeviceGone(), ComPort->AwaitingDevice()};
    QString key = ComPort->DeviceName() + QLatin1Char('|');
    for (bool b : flags) key += QLatin1Char(b ? '1' : '0');
    return key + QLatin1Char('|') + QString::number(int(Intake->Watchdog().Cause(Now())));
}

void TForm1::ShowNotice(const QString& text, const QString& state)
{
    StatusBar1->showMessage(text);
    NoticeState = state;
    if (state != PortStateKey()) ShowPortStatus();
}

void TForm1::StaleTick() { ShowFreshness(); }

void TForm1::RedrawInstrument()
{
    TimeStr = TimeOfDay().toString(QStringLiteral("HH:mm:ss"));
    DrawInstrument(Shown, TimeStr);
}

void TForm1::ShowInstrumentMessage(const QString& message)
{
    InstrumentMessage = message;
    InstrumentMessages << message;
    InstrumentMessageState = PortStateKey();
    MessageTimer->start(InstrumentMessageMilliseconds);
    RedrawInstrument();
}

void TForm1::EndInstrumentMessage()
{
    MessageTimer->stop();
    if (InstrumentMessage.isEmpty()) return;
    InstrumentMessage.clear();
    if (InstrumentScreen) RedrawInstrument();
}
