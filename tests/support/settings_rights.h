// While alive, the calling thread works without the superuser's right to ignore
// file permissions, so a read-only folder or file is read-only for the test too
// (tests run as root in CI). Nothing changes for a normal user.
#pragma once

#include <QString>

class WithoutFileOverride {
public:
    WithoutFileOverride();
    ~WithoutFileOverride();
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;
    // False when the rights could not be given up (the test cannot show a failing write).
    bool Active() const { return Dropped; }

private:
    bool Dropped = false;
    unsigned Saved[2] = {0, 0};
};

// Sets the permission bits of a file or folder (e.g. 0555 for a read-only folder).
void SetMode(const QString& path, unsigned mode);
