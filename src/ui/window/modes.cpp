// The build-time modes, the only unit compiled with them: the build makes one small
// library of it with the modes chosen for the program and one with every mode on.
#include "ui/window/form1.h"

const bool ScreenshotMode = KURSLYN_SCREENSHOT_MODE_ON;
const bool GlyphTestMode = KURSLYN_GLYPH_TEST_MODE_ON;
const bool RandomColorMode = KURSLYN_RANDOM_COLOR_MODE_ON;
