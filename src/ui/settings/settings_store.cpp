#include "ui/settings/settings_store.h"

#include "platform/error_report.h"
#include "platform/inifile.h"

#include <QFile>

namespace {

// Settings read this run but never written: a read-only place, or a file too large to
// be read whole (rewriting it would cut it short).
bool SettingsKeptAsTheyAre(const FilePlaces& places)
{
    return places.SettingsReadOnly || FileTooLarge(places.SettingsFile);
}

} // namespace

SettingsStore::SettingsStore(FilePlaces places, ErrorReport& report, QObject* parent)
    : QObject(parent), Places(std::move(places)), Report(report)
{
}

Options SettingsStore::Read() const { return ReadOptions(File()); }

int SettingsStore::StaleSeconds() const { return ReadStaleSeconds(File()); }

void SettingsStore::RemoveLeftovers() const { RemoveStaleSaveTemporaries(File()); }

// A file that is missing or cannot be read shows as empty (never the view's design
// text) and loading goes on with the defaults, the values the shipped file holds.
bool SettingsStore::ShowFile()
{
    QFile file(File());
    const bool ok = file.open(QIODevice::ReadOnly);
    emit FileShown(ok ? DecodeFileText(ReadBoundedBytes(file)) : QString());
    return ok;
}

QString SettingsStore::Note(bool fileRead) const
{
    const QString file = File();
    if (!fileRead && !QFile::exists(file)) return QStringLiteral(" No settings file (Kurslyn.ini): using the default settings ");
    if (!fileRead) return QStringLiteral(" The settings file (Kurslyn.ini) cannot be read: using the default settings ");
    if (FileTooLarge(file))
        return QStringLiteral(" The settings file (Kurslyn.ini) is larger than %1 MB: only its first %1 MB are read, "
                              "and changes will not be kept ").arg(TIniFile::MaxFileSize / (1024 * 1024));
    if (Places.SettingsReadOnly)
        return QStringLiteral(" The settings file (Kurslyn.ini) is read-only: changes will not be kept ");
    return QString();
}

void SettingsStore::Store(const std::function<void(const QString& file)>& write)
{
    if (SettingsKeptAsTheyAre(Places)) return;
    try {
        write(File());
    } catch (const EPlatformError& e) {
        emit NotSaved(QStringLiteral(" The settings could not be saved: Kurslyn.ini keeps the settings saved before "));
        if (!Unsaved) Report.Show(e.Message);
        Unsaved = true;
        return;
    }
    Unsaved = false;
    ShowFile();
}
