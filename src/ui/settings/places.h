// The file places of this run. The program decides them once when it starts (a
// settings file must not move while the program runs, even when it becomes read-only);
// until then, and wherever the window is made without the program's start (tests,
// tools), everything lies beside the program folder (AppFolder) as in a portable folder.
#pragma once

#include "core/file_places.h"

#include <optional>

FilePlaces FilePlacesInForce();
// std::nullopt goes back to the portable places around AppFolder.
void SetFilePlacesInForce(const std::optional<FilePlaces>& places);

// Settings read this run but never written: a read-only place, or a file too large to
// be read whole (rewriting it would cut it short).
bool SettingsKeptAsTheyAre();
