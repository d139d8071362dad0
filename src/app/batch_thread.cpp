#include "app/batch_thread.h"

#include "app/drop_intake.h"

namespace hexia {

// The ports the batch sees: each call becomes a piece in the queue.
class BatchThread::Relay final : public ProgressLog, public MessageBoxDisplay, public BatchProgress {
public:
    explicit Relay(BatchThread& owner) : owner(owner) {}

    void Empty() override { owner.Queue({Piece::Kind::Empty, {}, {}}); }
    void Append(std::string_view text) override { owner.Queue({Piece::Kind::Append, std::string(text), {}}); }
    void DocumentsDone(int done, int count) override {
        owner.Queue({Piece::Kind::Progress, {}, {}, done, count});
    }
    // The box is the window's to show; the drop handling waits until it is
    // closed, as it would on the window's thread.
    void Show(std::string_view title, std::string_view text) override {
        std::uint64_t ticket = 0;
        {
            const std::lock_guard guard(owner.lock);
            ticket = ++owner.boxesShown;
        }
        owner.Queue({Piece::Kind::Box, std::string(text), std::string(title)});
        owner.WaitForBox(ticket, stop);
    }

    BatchThread& owner;
    std::stop_token stop;
};

BatchThread::BatchThread(AppContext& context, std::function<void()> wake, std::stop_token processStop)
    : context(context), wake(std::move(wake)), processStop(std::move(processStop)),
      relay(std::make_unique<Relay>(*this)) {}

BatchThread::~BatchThread() {
    forwardStop.reset();
    if (worker.joinable()) {
        worker.request_stop();
        worker.join();
    }
}

bool BatchThread::Start(std::string droppedText, bool writeWordBooks) {
    if (running)
        return false;
    if (worker.joinable())
        worker.join();
    {
        const std::lock_guard guard(lock);
        queued.clear();
    }
    running = true;
    context.progressLog = relay.get();
    context.messageBox = relay.get();
    context.batchProgress = relay.get();
    context.writeWordBooks = writeWordBooks;
    worker = std::jthread([this, text = std::move(droppedText)](std::stop_token stop) {
        relay->stop = stop;
        context.stopToken = stop;
        ProcessDroppedFiles(context, text);
        Queue({Piece::Kind::End, {}, {}});
    });
    // A stop of the process is a stop of its batch.
    forwardStop.emplace(processStop,
                        [source = worker.get_stop_source()]() mutable { source.request_stop(); });
    return true;
}

void BatchThread::RequestStop() {
    if (running)
        worker.request_stop();
}

void BatchThread::Queue(Piece piece) {
    bool wasEmpty = false;
    {
        const std::lock_guard guard(lock);
        wasEmpty = queued.empty();
        queued.push_back(std::move(piece));
    }
    // One wake for a run of pieces: the Deliver that it brings takes them all.
    if (wasEmpty && wake)
        wake();
}

void BatchThread::WaitForBox(std::uint64_t ticket, const std::stop_token& stop) {
    std::unique_lock guard(lock);
    boxClosed.wait(guard, stop, [&] { return boxesClosed >= ticket; });
}

bool BatchThread::Deliver(const Ports& ports) {
    // A port may run a nested event loop (the modal box); what arrives
    // meanwhile is taken by the loop below once the port returns.
    if (delivering)
        return false;
    delivering = true;
    bool ended = false;
    for (;;) {
        Piece piece;
        {
            const std::lock_guard guard(lock);
            if (queued.empty())
                break;
            piece = std::move(queued.front());
            queued.pop_front();
        }
        switch (piece.kind) {
        case Piece::Kind::Empty:
            if (ports.log)
                ports.log->Empty();
            break;
        case Piece::Kind::Append:
            if (ports.log)
                ports.log->Append(piece.text);
            break;
        case Piece::Kind::Progress:
            if (ports.progress)
                ports.progress->DocumentsDone(piece.done, piece.count);
            break;
        case Piece::Kind::Box:
            if (ports.messageBox)
                ports.messageBox->Show(piece.title, piece.text);
            {
                const std::lock_guard guard(lock);
                ++boxesClosed;
            }
            boxClosed.notify_all();
            break;
        case Piece::Kind::End:
            ended = true;
            break;
        }
    }
    delivering = false;
    if (ended) {
        forwardStop.reset();
        worker.join();
        running = false;
    }
    return ended;
}

} // namespace hexia
