// A single-threaded apartment of the office adapter's own. Every call to the
// office suite and every release of its objects is made on this thread, so the
// batch may call from any thread, and a caller can stop waiting for a call
// that hangs: the hung call stays on this thread, not on the caller's.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace hexia::office {

class ComThread {
public:
    // Starts the thread and initialises OLE on it, with a message filter that
    // retries calls a busy server rejects.
    ComThread();
    // Runs what is queued, then ends the thread. A thread still caught in a
    // hung call after a short wait is left to end on its own.
    ~ComThread();
    ComThread(const ComThread&) = delete;
    ComThread& operator=(const ComThread&) = delete;

    // Leaves a thread that is caught in a call to end on its own whenever the
    // call returns; what is queued then runs, and the destructor waits for
    // nothing.
    void Abandon();

    // False when OLE could not be initialised on the thread.
    bool Ready() const;

    // Runs `work` on the thread and waits for it until `deadline`. True when it
    // finished in time; false when it did not (it may still be running) or the
    // thread is not ready. `work` must not refer to the caller's stack once the
    // wait may end early: give it what it needs by value or shared pointer.
    // A requested `stop` ends the wait as the deadline does.
    bool Run(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
             std::stop_token stop = {});

    // After a Run that did not finish: waits up to `wait` for the thread to be
    // free again. False when it is still caught.
    bool WaitUntilFree(std::chrono::milliseconds wait);

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace hexia::office
