#include "util/process.h"

#include <windows.h>

namespace hexia {

long CurrentProcessId() {
    return static_cast<long>(GetCurrentProcessId());
}

bool ProcessIsRunning(long processId) {
    if (processId <= 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                 static_cast<DWORD>(processId));
    if (process == nullptr) {
        // A process of another user may refuse us; it still runs.
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    // A handle can outlive the process: it has ended once the handle is signalled.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

} // namespace hexia
