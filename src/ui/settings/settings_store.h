// The settings file "Kurslyn.ini" of this run: the stored options read as one value,
// each choice written through the INI layer the moment it is made, and the file's
// text for the settings view after every write that succeeded.
#pragma once

#include "core/file_places.h"
#include "core/options.h"

#include <QObject>
#include <QString>

#include <functional>

class ErrorReport;


class SettingsStore : public QObject {
    Q_OBJECT
public:
    // The places are decided once, when the program starts: the settings file does not
    // move while the program runs, even when it becomes read-only.
    SettingsStore(FilePlaces places, ErrorReport& report, QObject* parent = nullptr);

    QString File() const { return Places.SettingsFile; }
    // Every stored choice; a missing or unreadable file gives each key's default.
    Options Read() const;
    // The age at which the shown fix counts as stale, read before anything else.
    int StaleSeconds() const;
    // Removes what a write cut short by a kill left beside the file.
    void RemoveLeftovers() const;
    // Tells the file's text (nothing when it cannot be read) and whether it was read.
    bool ShowFile();
    // What the settings of this run are not: read whole, or kept when changed. Empty
    // when they are both.
    QString Note(bool fileRead) const;
    // Stores a choice: runs the write on the file and tells its text again. A write
    // that fails leaves the file as it was and is told once (by the error display and
    // in a notice) until a write succeeds again. Settings kept as they are this run
    // are not written at all (that was said when they were loaded).
    void Store(const std::function<void(const QString& file)>& write);

signals:
    // The file's text as the settings view shows it (of a very large file, what is read).
    void FileShown(const QString& text);
    // A write failed: the notice for the status bar.
    void NotSaved(const QString& notice);

private:
    FilePlaces Places;
    ErrorReport& Report;
    bool Unsaved = false; // the last write failed and the user has been told
};
