// The ship's bell on the window: the rule of the clock wired to the box and the
// players, and the strokes sounding while the program goes on.
#include "ui/window/form1.h"

#include "core/bell_clock.h"
#include "core/options.h"
#include "platform/error_report.h"
#include "platform/media_player.h"
#include "ui/controls/memo.h"

#include <QCheckBox>
#include <QPushButton>

#include <exception>
#include <memory>

void TForm1::BellStrikesAt(const QString& time, int& count) { count = ::BellStrikesAt(time); }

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
    const DueBell due = BellClock{CBSkibsUrAktivt->isChecked(), LastBellIndex}.Due(time);
    if (!due.Rings()) return;
    // A bell still sounding is not overlapped, nor is this one queued behind it: a later
    // frame of the window rings it if the sound has ended by then.
    if (BellSounding()) return;
    // The window counts as rung once its strokes start. A bell that fails is told once and
    // not struck again later in its window, where the strokes already heard would be heard
    // twice and the count would come out wrong.
    LastBellIndex = due.LastBellIndex;
    RingStrokes(*this, due.Strokes.Doubles, due.Strokes.Singles, Asker::Watch);
}

void TForm1::PlayBell(int doubles, int singles) { RingStrokes(*this, doubles, singles, Asker::User); }

bool TForm1::BellSounding() const { return BellStrokes && BellStrokes->Playing(); }

void TForm1::BtnSoundTestClick()
{
    // The pattern of three bells: one double stroke and one single stroke.
    if (CBSkibsUrAktivt->isChecked()) PlayBell(1, 1);
}

void TForm1::CBSkibsUrAktivtClick()
{
    if (CBSkibsUrAktivt->isChecked()) {
        // A bell that is due rings at the next frame, even if it rang before the bell was switched off.
        LastBellIndex = 0;
        StoreSetting([](const QString& file) { WriteTwoWay(file, ShipBellOption, true); });
        // A bell still sounding gives the button back when it ends.
        BtnSoundTest->setEnabled(!BellSounding());
    } else {
        StoreSetting([](const QString& file) { WriteTwoWay(file, ShipBellOption, false); });
        BtnSoundTest->setEnabled(false);
    }
}
