#include "util/file_lock.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include "util/utf8_path.h"

namespace hexia {

// The lock is held through a handle wrapped in a C runtime descriptor, so that
// both systems hand out the same kind of value. Windows locks byte ranges per
// handle: locking the whole range conflicts with every other handle, also one
// of this process, as the whole-file lock does on POSIX.
int AcquireFileLock(const std::string& path, LockMode mode, bool wait) {
    const HANDLE file = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    DWORD flags = mode == LockMode::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
    if (!wait)
        flags |= LOCKFILE_FAIL_IMMEDIATELY;
    OVERLAPPED whole{};
    if (!LockFileEx(file, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
        CloseHandle(file);
        return -1;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDWR);
    if (descriptor < 0)
        CloseHandle(file);
    return descriptor;
}

// Closing the handle releases its locks.
void ReleaseFileLock(int lock) {
    if (lock >= 0)
        _close(lock);
}

} // namespace hexia
