// The user guide and other documents, shown by the desktop's program for them.
#pragma once

#include <QString>

// Hands the file to whatever program the desktop associates with it. The name is
// passed as a file address, never as a command line. A file that is not there, or
// one the desktop has no program for, raises an error that says where it is.
void OpenDocument(const QString& fileName);
