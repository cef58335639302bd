// The window's side of old data and of the messages on the instrument: the stale
// display's signals shown on the panel's readings, the status bar and the instrument.
#include "ui/window/form1.h"
#include "ui/instrument/window_values.h"

#include "ui/bell/bell_player.h"
#include "ui/instrument/instrument_view.h"
#include "ui/instrument/stale_display.h"
#include "ui/ports/port_control.h"

#include "core/basis.h"

#include <QLabel>
#include <QStatusBar>

namespace {

void DimReadings(TForm1& f, bool dimmed)
{
    for (QLabel* l : {f.Controls().Label1, f.Controls().Label11, f.Controls().Label2, f.Controls().Label3}) {
        QPalette p = f.Controls().Panel1->palette();
        if (dimmed) p.setColor(QPalette::WindowText, ToQColor(StaleLabelColour));
        l->setPalette(p);
    }
}

// On the status bar: the cause and the age, only while stale.
QLabel* StaleLabel(QStatusBar* bar)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("LbStale"));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(150, 0, 0));
    label->setPalette(p);
    bar->addPermanentWidget(label);
    label->hide();
    return label;
}

} // namespace

void TForm1::WireStaleDisplay()
{
    QLabel* label = StaleLabel(StatusBar1);
    connect(OldData, &StaleDisplay::StatusChanged, label, [label](const QString& text) {
        label->setText(text);
        label->setVisible(!text.isEmpty());
    });
    connect(OldData, &StaleDisplay::ReadingsDimmed, this, [this](bool dimmed) { DimReadings(*this, dimmed); });
    // Each stale frame asks the bell, which keeps the computer's time.
    connect(OldData, &StaleDisplay::MarkChanged, this, [this] {
        if (!View->Showing()) return;
        RedrawInstrument();
        Bell().TimeShown(Values.Time());
    });
    connect(OldData, &StaleDisplay::MessageChanged, this, [this] {
        if (View->Showing()) RedrawInstrument();
    });
    connect(OldData, &StaleDisplay::NoticeShown, StatusBar1, [this](const QString& text) { StatusBar1->showMessage(text); });
    connect(OldData, &StaleDisplay::NoticeOutlived, PortChoice, &PortControl::ShowStatus);
}

void TForm1::RedrawInstrument()
{
    Values.SetTime(OldData->TimeOfDay().toString(QStringLiteral("HH:mm:ss")));
    DrawInstrument(*this, Values.Shown(), Values.Time());
}
