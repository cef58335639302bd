#include "ui/settings/places.h"

#include "core/basis.h"
#include "platform/inifile.h"

namespace {
std::optional<FilePlaces>& Decided()
{
    static std::optional<FilePlaces> places;
    return places;
}
} // namespace

FilePlaces FilePlacesInForce() { return Decided() ? *Decided() : PortableFilePlaces(AppFolder()); }

void SetFilePlacesInForce(const std::optional<FilePlaces>& places) { Decided() = places; }

bool SettingsKeptAsTheyAre()
{
    const FilePlaces places = FilePlacesInForce();
    return places.SettingsReadOnly || FileTooLarge(places.SettingsFile);
}
