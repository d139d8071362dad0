// A drop's handling (classification and batch) on a thread of its own, so
// that the window keeps answering while the office converts. What the batch
// tells its front end (log pieces, the refusal box, progress) is queued here
// in the order it is told and handed to the window's own ports on the
// window's thread, by Deliver.
//
// A batch is stopped through its stop token, the same one a SIGTERM or Ctrl-C
// of the process requests: the driver then abandons the document in hand,
// ends the office, logs the stop and empties the temp folder.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>

#include "context/app_context.h"

namespace hexia {

class BatchThread {
public:
    // `wake` is called on the batch's thread each time something is queued;
    // it must have the window's thread call Deliver (post it a message).
    // A stop of `processStop` stops the batch that runs.
    BatchThread(AppContext& context, std::function<void()> wake, std::stop_token processStop = {});
    // Stops a running batch and waits for its end.
    ~BatchThread();
    BatchThread(const BatchThread&) = delete;
    BatchThread& operator=(const BatchThread&) = delete;

    // Starts the handling of the dropped text; `writeWordBooks` is the
    // settings' third option as it stands when the batch starts. False while
    // a batch runs: one batch at a time.
    bool Start(std::string droppedText, bool writeWordBooks);
    // Asks the running batch to stop; nothing when none runs.
    void RequestStop();
    // From Start until Deliver has handed over the batch's end.
    bool Running() const { return running; }

    // The window's ports, which Deliver calls on the window's thread.
    struct Ports {
        ProgressLog* log = nullptr;
        MessageBoxDisplay* messageBox = nullptr;
        BatchProgress* progress = nullptr;
    };
    // Hands everything queued to the ports, in order. True when the batch's
    // end was among it: Running() is false from then on.
    bool Deliver(const Ports& ports);

private:
    struct Piece {
        enum class Kind { Empty, Append, Box, Progress, End } kind = Kind::End;
        std::string text;
        std::string title;
        int done = 0;
        int count = 0;
    };
    class Relay;

    void Queue(Piece piece);
    // On the batch's thread: waits until the window has closed the box.
    void WaitForBox(std::uint64_t shown, const std::stop_token& stop);

    AppContext& context;
    std::function<void()> wake;
    std::stop_token processStop;
    std::unique_ptr<Relay> relay;
    std::jthread worker;
    std::optional<std::stop_callback<std::function<void()>>> forwardStop;
    bool running = false;
    bool delivering = false;

    std::mutex lock;
    std::condition_variable_any boxClosed;
    std::deque<Piece> queued;
    std::uint64_t boxesShown = 0;
    std::uint64_t boxesClosed = 0;
};

} // namespace hexia
