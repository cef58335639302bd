#include "ui/settings/places.h"

#include "platform/inifile.h"

bool SettingsKeptAsTheyAre(const FilePlaces& places)
{
    return places.SettingsReadOnly || FileTooLarge(places.SettingsFile);
}
