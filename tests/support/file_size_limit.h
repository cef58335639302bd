// A full disk for the tests: while alive, no file of this process may grow beyond the
// given size. A write past it fails with EFBIG (the signal that would end the process is
// ignored), as a write to a full disk fails with ENOSPC; what fitted stays written.
#pragma once

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool Active() const { return Set; }

private:
    rlimit Saved{};
    void (*SavedHandler)(int) = nullptr;
    bool Set = false;
};
