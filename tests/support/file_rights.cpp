/*
 * Takes the capabilities that override file permissions out of the calling thread's effective set
 * for the life of an object. The constructor saves that set and the destructor puts it back, which
 * works because the permitted set is left alone. RunUnprivileged wraps a function call in such an
 * object.
 */
#include "support/file_rights.h"

#include <QDirIterator>
#include <QFile>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned FileOverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    // Pid 0 means the calling thread; version 3 spreads the 64 capability bits over two
    // structures.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

WithoutFileOverride::WithoutFileOverride()
{
    if (::geteuid() != 0) {
        Dropped = true; // a normal user has no such right to give up
        return;
    }
    __user_cap_data_struct data[2]{};
    if (!GetCaps(data)) return;
    Saved[0] = data[0].effective;
    Saved[1] = data[1].effective;
    // All three bits lie below 32, so only the first word changes.
    data[0].effective &= ~FileOverrideBits;
    Dropped = SetCaps(data);
}

WithoutFileOverride::~WithoutFileOverride()
{
    if (::geteuid() != 0 || !Dropped) return;
    __user_cap_data_struct data[2]{};
    if (!GetCaps(data)) return;
    data[0].effective = Saved[0];
    data[1].effective = Saved[1];
    SetCaps(data);
}

void SetMode(const QString& path, unsigned mode) { ::chmod(QFile::encodeName(path).constData(), mode); }

int RunUnprivileged(const std::function<int()>& body)
{
    WithoutFileOverride rights;
    if (!rights.Active()) return -1;
    try {
        return body();
    } catch (...) {
        // An exception ends here as 122, which tells it from the -1 above.
        return 122;
    }
}

void MakeReadOnlyForOthers(const QString& folder)
{
    SetMode(folder, 0555);
    // Lists only the files directly in the folder; subfolders are not entered.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) SetMode(it.next(), 0444);
}
