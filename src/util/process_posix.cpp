#include "util/process.h"

#include <cerrno>
#include <csignal>

#include <unistd.h>

namespace hexia {

long CurrentProcessId() {
    return static_cast<long>(getpid());
}

bool ProcessIsRunning(long processId) {
    if (processId <= 0)
        return false;
    // Signal 0 checks only whether the process could be signalled; EPERM means
    // it runs under another user.
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

} // namespace hexia
