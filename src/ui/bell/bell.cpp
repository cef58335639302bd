// The ship's bell on the panel: the box that switches watch bells on, and the sound test.
#include "ui/window/form1.h"
#include "ui/settings/settings_store.h"

#include "core/options.h"
#include "ui/bell/bell_player.h"

#include <QCheckBox>
#include <QPushButton>

void TForm1::BtnSoundTestClick()
{
    // The pattern of three bells: one double stroke and one single stroke.
    if (Controls().CBSkibsUrAktivt->isChecked()) ShipBell->Strike(1, 1);
}

void TForm1::CBSkibsUrAktivtClick()
{
    const bool on = Controls().CBSkibsUrAktivt->isChecked();
    ShipBell->SetWatchBells(on);
    Settings->Store([on](const QString& file) { WriteTwoWay(file, ShipBellOption, on); });
    // A bell still sounding gives the button back when it ends.
    Controls().BtnSoundTest->setEnabled(on && !ShipBell->Sounding());
}

// The test button is free while the bell is on and silent.
void TForm1::WireBell()
{
    connect(ShipBell, &BellPlayer::SoundingChanged, this,
            [this](bool sounding) { Controls().BtnSoundTest->setEnabled(!sounding && Controls().CBSkibsUrAktivt->isChecked()); });
}
