// SIGTERM and SIGINT (Ctrl-C) as a stop request instead of an abrupt end, so
// that a running batch stops its office and removes its temp files first.
//
// The signals are blocked in the thread that makes this object, and so in
// every thread started after it (make it first, in main), and a thread of its
// own waits for them. The first signal requests the stop and calls `onStop`
// on that thread; a second one ends the process at once. On Windows the
// console's Ctrl-C and close events stand for SIGINT and SIGTERM.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>
#include <thread>

namespace hexia {

class StopSignals {
public:
    explicit StopSignals(std::function<void()> onStop = {});
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    std::stop_token Token() const { return source.get_token(); }
    // The signal that requested the stop; 0 while none has.
    int Signal() const { return signal.load(); }

private:
    friend struct StopSignalsAccess;
    std::stop_source source;
    std::atomic<int> signal = 0;
    std::function<void()> onStop;
    int signalFd = -1;
    int wakeFd = -1;
    std::thread waiter;
};

} // namespace hexia
