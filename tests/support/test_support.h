// Shared test fixtures: a temporary program folder, an error recorder, the window.
#pragma once

#include "ui/window/form1.h"
#include "ui/instrument/instrument_view.h"
#include "ui/ports/port_control.h"
#include "core/basis.h"
#include "platform/error_report.h"
#include "support/file_rights.h"
#include "support/window_choices.h"

#include <QByteArray>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Collects what the error display would show: the report given to the windows of a
// test records its messages.
class QStatusBar;

class ErrorRecorder {
public:
    ErrorRecorder();
    ErrorReport Report;
    QStringList Messages;
};

// A temporary program folder (windows are given its places) that is also the current folder.
class TempAppFolder {
public:
    TempAppFolder();
    ~TempAppFolder();
    QString Path(const QString& name = QString()) const;
    void Write(const QString& name, const QByteArray& bytes) const;
    QByteArray Read(const QString& name) const;
    // The places of a portable program in this folder: its files beside it.
    FilePlaces Places() const { return PortableFilePlaces(Path()); }
    QTemporaryDir Dir;
private:
    QString OldCurrent;
};

// A test with a program folder, an error recorder and (on demand) the window.
class FormTest : public ::testing::Test {
protected:
    void TearDown() override;
    // Constructs the window (which runs FormCreate) in the temporary folder: a portable
    // program's, unless other places are given.
    TForm1& MakeForm();
    TForm1& MakeForm(const FilePlaces& places);
    // The files of the portable program in the temporary folder.
    QString SettingsFile() const { return Folder.Places().SettingsFile; }
    QString LanguageFile() const { return Folder.Places().LanguageFile; }
    // Lets queued events (delivered sentences, deferred updates) run.
    static void ProcessEvents(int milliseconds = 0);
    TempAppFolder Folder;
    ErrorRecorder Errors;
    std::unique_ptr<TForm1> Form;
};

// The recorded logs of real receivers kept with the tests (tests/data/nmea).
QString RecordedLogFolder();

// The window's speed and course as their figures show them ("---" when not known);
// empty before the first valid fix.
QString ShownSpeed(const TForm1& form);
QString ShownCourse(const TForm1& form);
// The readout whose figures show these texts: a text that is no number ("---") is not known.
TReadout ReadoutShowing(const QString& speed, const QString& course, const QString& latitude = {},
                        const QString& longitude = {});

// A key pressed and released on the window, as the keyboard delivers it.
void TapKey(QWidget* window, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString());

// The window's status bar, found by its name.
QStatusBar* StatusBarOf(const TForm1& form);
