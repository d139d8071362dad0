#include "components/office/com/com_thread_win.h"

#include "components/office/com/com_dispatch_win.h"

#include <windows.h>

#include <ole2.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace hexia::office {

struct ComThread::State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<std::function<void()>> queue;
    bool started = false; // the thread has initialised OLE, or failed to
    bool ready = false;
    bool stopping = false;
    bool working = false;
    bool abandoned = false;
    HANDLE wake = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ~State() { CloseHandle(wake); }
};

namespace {

// Waits for work while pumping the thread's messages, as an apartment thread
// must; COM uses them for its own calls into the apartment.
void Serve(const std::shared_ptr<ComThread::State>& state) {
    const bool ready = SUCCEEDED(OleInitialize(nullptr));
    if (ready)
        RegisterBusyRetryFilter();
    {
        std::lock_guard guard(state->mutex);
        state->started = true;
        state->ready = ready;
    }
    state->changed.notify_all();
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard guard(state->mutex);
            if (!state->queue.empty()) {
                work = std::move(state->queue.front());
                state->queue.pop_front();
                state->working = true;
            } else if (state->stopping) {
                break;
            }
        }
        if (work) {
            if (ready)
                work();
            work = nullptr; // what it captured goes on this thread too
            {
                std::lock_guard guard(state->mutex);
                state->working = false;
            }
            state->changed.notify_all();
            continue;
        }
        MsgWaitForMultipleObjects(1, &state->wake, FALSE, INFINITE, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (ready) {
        RevokeBusyRetryFilter();
        OleUninitialize();
    }
}

} // namespace

ComThread::ComThread() : state_(std::make_shared<State>()) {
    std::thread(Serve, state_).detach();
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->started; });
}

ComThread::~ComThread() {
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        if (state_->abandoned)
            return;
    }
    SetEvent(state_->wake);
    // The thread holds the state too; it ends on its own once it is free.
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::seconds(5),
                             [&] { return state_->queue.empty() && !state_->working; });
}

void ComThread::Abandon() {
    {
        std::lock_guard guard(state_->mutex);
        state_->stopping = true;
        state_->abandoned = true;
    }
    SetEvent(state_->wake);
}

bool ComThread::Ready() const {
    std::lock_guard guard(state_->mutex);
    return state_->ready;
}

bool ComThread::Run(std::function<void()> work, std::chrono::steady_clock::time_point deadline,
                    std::stop_token stop) {
    struct Done {
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    {
        std::lock_guard guard(state_->mutex);
        if (!state_->ready || state_->stopping)
            return false;
        state_->queue.push_back([work = std::move(work), done, state = state_.get()]() mutable {
            work();
            std::lock_guard finished(state->mutex);
            done->done = true;
        });
    }
    SetEvent(state_->wake);
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_until(lock, stop, deadline, [&] { return done->done; }) && done->done;
}

bool ComThread::WaitUntilFree(std::chrono::milliseconds wait) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, wait, [&] { return state_->queue.empty() && !state_->working; });
}

} // namespace hexia::office
