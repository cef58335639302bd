// The ship's bell: which bell a time of day calls for, when it rings, and the strokes.
#include "app/form1.h"

#include "basis/demo_basis.h"
#include "platform/error_report.h"
#include "platform/media_player.h"
#include "platform/memo.h"

#include <QCheckBox>
#include <QPushButton>

#include <exception>
#include <memory>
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

namespace {
// Who asked for the strokes decides how a lasting failure is told: the sound test always
// tells (the user asked, and waits for an answer); a watch bell tells "no sound output"
// once, since every half hour after it would only say the same.
enum class Asker { User, Watch };

bool IsNoSoundOutput(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ENoSoundOutput&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Runs on the main thread when the strokes have ended or failed.
void BellEnded(TForm1& form, std::exception_ptr failure, Asker asker)
{
    form.BtnSoundTest->setEnabled(form.CBSkibsUrAktivt->isChecked());
    if (!failure) {
        // The sound output works (again): losing it later is news.
        form.NoSoundOutputShown = false;
        return;
    }
    if (IsNoSoundOutput(failure)) {
        if (asker == Asker::Watch && form.NoSoundOutputShown) return;
        form.NoSoundOutputShown = true;
    }
    RunGuarded([&] { std::rethrow_exception(failure); });
}

// Starts the double strokes (MP2) and then the single strokes (MP1) and returns at once;
// nothing starts while a bell still sounds. The button shows the busy state until the end.
void RingStrokes(TForm1& form, int doubles, int singles, Asker asker)
{
    if (!form.BellStrokes) form.BellStrokes = std::make_unique<TSoundSequence>();
    QList<TMediaPlayer*> strokes;
    for (int i = 0; i < doubles; ++i) strokes << form.MP2;
    for (int i = 0; i < singles; ++i) strokes << form.MP1;
    TForm1* window = &form;
    const bool started = form.BellStrokes->Start(strokes, [window, asker](std::exception_ptr failure) {
        BellEnded(*window, failure, asker);
    });
    if (started) form.BtnSoundTest->setEnabled(false);
}
} // namespace

void TForm1::CheckShipBell(const QString& time)
{
    int count = -1;
    BellStrikesAt(time, count);
    if (!CBSkibsUrAktivt->isChecked() || count == -1 || count == LastBellIndex) return;
    // A bell still sounding is not overlapped, nor is this one queued behind it: a later
    // frame of the window rings it if the sound has ended by then.
    if (BellSounding()) return;
    // The window counts as rung once its strokes start. A bell that fails is told once and
    // not struck again later in its window, where the strokes already heard would be heard
    // twice and the count would come out wrong.
    LastBellIndex = count;
    RingStrokes(*this, count / 2, count % 2, Asker::Watch);
}

void TForm1::PlayBell(int doubles, int singles) { RingStrokes(*this, doubles, singles, Asker::User); }

bool TForm1::BellSounding() const { return BellStrokes && BellStrokes->Playing(); }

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
        // A bell still sounding gives the button back when it ends.
        BtnSoundTest->setEnabled(!BellSounding());
    } else {
        IniWriteString(SettingsFile(), QStringLiteral("BELLS"), QStringLiteral("SHIPBELL"), QStringLiteral("DISABLED"));
        BtnSoundTest->setEnabled(false);
    }
    MemoINI->LoadFromFile(SettingsFile());
}
