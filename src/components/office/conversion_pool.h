// The office processes of one application and the documents they convert.
// Each worker thread owns one office process with a profile of its own and
// takes the next queued document when it is free, so that documents the batch
// has announced are converted ahead, on as many offices as the machine has
// cores for, while the batch splits the documents before them.
#pragma once

#include "components/office/conversion_engine.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace hexia::office {

// A document handed to the pool; its result is waited for where it is used.
class PendingConversion {
public:
    PendingConversion(std::string source, std::string pdf, std::string docx)
        : source(std::move(source)), pdf(std::move(pdf)), docx(std::move(docx)) {}

    const std::string source; // absolute path
    const std::string pdf;    // where the worker writes the PDF, "" for none
    const std::string docx;   // where it writes the DOCX, "" for none

    // Blocks until a worker has finished with it (or the pool has stopped).
    ConversionResult Wait();
    void Finish(const ConversionResult& result);

private:
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    ConversionResult result_;
};

class ConversionPool {
public:
    // Makes the engine of worker `index` (0 for the first) for a job, within
    // the job's deadline; null when no office can be started.
    using EngineFactory =
        std::function<std::unique_ptr<ConversionEngine>(int index, const ConversionJob& job)>;

    // `workFolder` exists and receives the files of every conversion.
    ConversionPool(std::string workFolder, int maxWorkers, std::chrono::milliseconds timeLimit,
                   EngineFactory factory);
    ~ConversionPool() { Stop(); }
    ConversionPool(const ConversionPool&) = delete;
    ConversionPool& operator=(const ConversionPool&) = delete;

    // Gives worker 0 an engine started beforehand.
    void SetFirstEngine(std::unique_ptr<ConversionEngine> engine);

    // Queues a document behind those queued before. A new worker is started
    // when none is free and the pool has room for one.
    std::shared_ptr<PendingConversion> Submit(const std::string& source, bool wantPdf, bool wantDocx);

    // Kills every running conversion at once; queued ones finish unconverted.
    // Safe from any thread.
    void Abort() { stop_.request_stop(); }
    // Aborts as soon as `stop` is requested.
    void Watch(std::stop_token stop);

    // Aborts, joins the workers and ends their offices.
    void Stop();

    const std::string& WorkFolder() const { return workFolder_; }

private:
    void Work(int index);
    ConversionResult Run(int index, std::unique_ptr<ConversionEngine>& engine, PendingConversion& pending);

    const std::string workFolder_;
    const int maxWorkers_;
    const std::chrono::milliseconds timeLimit_;
    const EngineFactory factory_;
    std::stop_source stop_;
    std::unique_ptr<std::stop_callback<std::function<void()>>> watch_;

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<PendingConversion>> queue_;
    std::vector<std::thread> workers_;
    std::unique_ptr<ConversionEngine> firstEngine_;
    int idle_ = 0;
    int files_ = 0;
    std::atomic<int> copies_ = 0;
    bool stopping_ = false;
};

// How many office processes a batch may run: one per core the process may use,
// at least one and at most `cap`.
int OfficeProcessCount(int cap);

} // namespace hexia::office
