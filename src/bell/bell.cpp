// The ship's bell: which bell a time of day calls for, when it rings, and the strokes.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/media_player.h"
#include "platform/memo.h"

#include <QCheckBox>
#include <QPushButton>

#include <vector>

// A time text lies in the window of a full or half hour HH:MM when
// "HH:MM:00" <= text < "HH:MM:05", compared as texts. That holds exactly when the text
// starts with "HH:MM:0" and its eighth character is a digit 0 to 4, whatever follows.
namespace {
struct BellWindow {
    QString From;  // "HH:MM:00"
    QString Until; // "HH:MM:05", not included
    int Count;
};

// The 48 windows of the day, made once.
const std::vector<BellWindow>& BellWindows()
{
    static const std::vector<BellWindow> windows = [] {
        std::vector<BellWindow> w;
        for (int hour = 0; hour < 24; ++hour)
            for (int minute : {0, 30}) {
                const QString prefix = IntToZeroPadded(hour, 2) + QLatin1Char(':') + IntToZeroPadded(minute, 2) + QLatin1Char(':');
                // The half hours of the four-hour watch; the last of the watch rings eight.
                const int k = (hour % 4) * 2 + (minute == 30 ? 1 : 0);
                w.push_back({prefix + QStringLiteral("00"), prefix + QStringLiteral("05"), k == 0 ? 8 : k});
            }
        return w;
    }();
    return windows;
}
} // namespace

void TForm1::BellStrikesAt(const QString& time, int& count)
{
    count = -1;
    for (const BellWindow& w : BellWindows()) {
        if (QString::compare(w.From, time, Qt::CaseSensitive) <= 0 && QString::compare(time, w.Until, Qt::CaseSensitive) < 0) {
            count = w.Count;
            return;
        }
    }
}

void TForm1::CheckShipBell(const QString& time)
{
    int count = -1;
    BellStrikesAt(time, count);
    if (!CBSkibsUrAktivt->isChecked() || count == -1 || count == LastBellIndex) return;
    PlayBell(count / 2, count % 2);
    // Only a bell that rang to its end counts as rung: after a failed stroke the next frame
    // inside the same window tries again.
    LastBellIndex = count;
}

namespace {
// One stroke: the file is opened afresh, played to its end and closed again, also when
// playing fails, so the sound device is never left held.
void Stroke(TMediaPlayer& player)
{
    player.Open();
    try {
        player.SetWait(true);
        player.Play();
    } catch (...) {
        player.Close();
        throw;
    }
    player.Close();
}
} // namespace

void TForm1::PlayBell(int doubles, int singles)
{
    // The button shows the busy state; it comes back however the playing ends.
    struct EnableAgain {
        QPushButton* Button;
        ~EnableAgain() { Button->setEnabled(true); }
    } enableAgain{BtnSoundTest};
    BtnSoundTest->setEnabled(false);
    for (int i = 0; i < doubles; ++i) Stroke(*MP2);
    for (int i = 0; i < singles; ++i) Stroke(*MP1);
}

void TForm1::BtnSoundTestClick(QObject*)
{
    // The pattern of three bells: one double stroke and one single stroke.
    if (CBSkibsUrAktivt->isChecked()) PlayBell(1, 1);
}

void TForm1::CBSkibsUrAktivtClick(QObject*)
{
    if (CBSkibsUrAktivt->isChecked()) {
        // A bell that is due rings at the next frame, even if it rang before the bell was switched off.
        LastBellIndex = 0;
        IniWriteString(SettingsFile(), QStringLiteral("BELLS"), QStringLiteral("SHIPBELL"), QStringLiteral("ENABLED"));
        BtnSoundTest->setEnabled(true);
    } else {
        IniWriteString(SettingsFile(), QStringLiteral("BELLS"), QStringLiteral("SHIPBELL"), QStringLiteral("DISABLED"));
        BtnSoundTest->setEnabled(false);
    }
    MemoINI->LoadFromFile(SettingsFile());
}
