#include "app/stop_signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace hexia {

namespace {

sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

} // namespace

StopSignals::StopSignals(std::function<void()> callback) : onStop(std::move(callback)) {
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    signalFd = signalfd(-1, &set, SFD_CLOEXEC);
    wakeFd = eventfd(0, EFD_CLOEXEC);
    if (signalFd < 0 || wakeFd < 0) {
        // Without the waiter the signals must keep their default effect.
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    waiter = std::thread([this] {
        for (;;) {
            pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return;
            signalfd_siginfo info{};
            if (read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info))
                continue;
            const int number = static_cast<int>(info.ssi_signo);
            if (signal.exchange(number) != 0)
                _exit(128 + number); // asked twice: no more waiting
            source.request_stop();
            if (onStop)
                onStop();
        }
    });
}

StopSignals::~StopSignals() {
    if (waiter.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof one);
        waiter.join();
    }
    if (signalFd >= 0)
        close(signalFd);
    if (wakeFd >= 0)
        close(wakeFd);
    // Signals that came after the batch was done still end the process.
    const sigset_t set = StopSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace hexia
