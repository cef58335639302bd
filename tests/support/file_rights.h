// The tests' one way to give up the superuser's rights (tests run as root in CI, and
// root may read and write anywhere): while alive, the calling thread works without the
// right to ignore file permissions, so a folder or file without read or write
// permission is one for the test too. Nothing changes for a normal user.
#pragma once

#include <QString>

#include <functional>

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

// The same, under the names of tests written before: the body runs with the rights
// given up and its result is returned (-1 when they cannot be given up); the folder and
// its files are made read-only for everyone, the test's own user included.
int RunUnprivileged(const std::function<int()>& body);
void MakeReadOnlyForOthers(const QString& folder);
