// A screen of any size on Qt's offscreen platform, for tests and benchmarks: the
// platform reads it from a small JSON file named in QT_QPA_PLATFORM.
#pragma once

#include <QString>

// Writes the file that describes one W x H screen; false when it cannot be written.
bool WriteOffscreenScreenFile(const QString& file, int width, int height);

// Makes the offscreen platform's primary screen W x H. Must run before the
// application object is made (from a static initializer of the test file).
bool UseOffscreenScreen(int width, int height);

// The same, unless the user chose a platform (a benchmark run on a real screen).
void UseOffscreenScreenUnlessChosen(int width, int height);
