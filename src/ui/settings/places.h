// What the file places of a run mean for its settings. The program decides the places
// once when it starts (a settings file must not move while the program runs, even when
// it becomes read-only) and gives them to the window.
#pragma once

#include "core/file_places.h"

// Settings read this run but never written: a read-only place, or a file too large to
// be read whole (rewriting it would cut it short).
bool SettingsKeptAsTheyAre(const FilePlaces& places);
