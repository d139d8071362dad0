#include "components/office/conversion_pool.h"

#include "components/office/docx_grid_lines.h"
#include "components/office/docx_text_reader.h"

#include "util/paths.h"
#include "util/utf8_path.h"

#ifndef _WIN32
#include <sched.h>
#endif

#include <filesystem>
#include <thread>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

bool IsValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// The extension in lower case when it is plain ASCII, "" otherwise.
std::string SafeExtension(const std::string& source) {
    std::string extension = Utf8FromPath(PathFromUtf8(source).extension());
    for (char& c : extension) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return "";
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return extension;
}

} // namespace

ConversionResult PendingConversion::Wait() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
    return result_;
}

void PendingConversion::Finish(const ConversionResult& result) {
    {
        std::lock_guard lock(mutex_);
        result_ = result;
        done_ = true;
    }
    finished_.notify_all();
}

ConversionPool::ConversionPool(std::string workFolder, int maxWorkers, std::chrono::milliseconds timeLimit,
                               EngineFactory factory)
    : workFolder_(std::move(workFolder)), maxWorkers_(std::max(1, maxWorkers)), timeLimit_(timeLimit),
      factory_(std::move(factory)) {}

void ConversionPool::Watch(std::stop_token stop) {
    watch_ = std::make_unique<std::stop_callback<std::function<void()>>>(
        std::move(stop), std::function<void()>([this] { Abort(); }));
}

void ConversionPool::SetFirstEngine(std::unique_ptr<ConversionEngine> engine) {
    std::lock_guard lock(mutex_);
    firstEngine_ = std::move(engine);
}

std::shared_ptr<PendingConversion> ConversionPool::Submit(const std::string& source, bool wantPdf,
                                                          bool wantDocx) {
    std::lock_guard lock(mutex_);
    const std::string base = workFolder_ + PathSeparator() + "document-" + std::to_string(++files_);
    auto pending = std::make_shared<PendingConversion>(source, wantPdf ? base + ".pdf" : "",
                                                       wantDocx ? base + ".docx" : "");
    if (stopping_) {
        pending->Finish({});
        return pending;
    }
    queue_.push_back(pending);
    if (static_cast<int>(queue_.size()) > idle_ && static_cast<int>(workers_.size()) < maxWorkers_) {
        const int index = static_cast<int>(workers_.size());
        workers_.emplace_back([this, index] { Work(index); });
        ++idle_; // counted as free until it has taken its first job
    }
    queued_.notify_one();
    return pending;
}

void ConversionPool::Work(int index) {
    std::unique_ptr<ConversionEngine> engine;
    {
        std::lock_guard lock(mutex_);
        if (index == 0) {
            engine = std::move(firstEngine_);
        }
    }
    for (;;) {
        std::shared_ptr<PendingConversion> pending;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) {
                break;
            }
            pending = queue_.front();
            queue_.pop_front();
            --idle_;
        }
        pending->Finish(Run(index, engine, *pending));
        std::lock_guard lock(mutex_);
        ++idle_;
    }
    if (engine) {
        engine->Shutdown();
    }
}

ConversionResult ConversionPool::Run(int index, std::unique_ptr<ConversionEngine>& engine,
                                     PendingConversion& pending) {
    // One time limit for everything this document costs, from here on:
    // starting an office, trying another engine, converting.
    ConversionJob job{pending.source, pending.pdf, pending.docx,
                      std::chrono::steady_clock::now() + timeLimit_, stop_.get_token()};
    std::error_code ignored;
    if (!fs::is_regular_file(PathFromUtf8(job.source), ignored)) {
        return {OfficeStatus::BadArgument, OfficeStatus::BadArgument};
    }
    // A zip bomb is not handed to the office: it would fill the office's
    // memory until the time limit, and its text is refused anyway.
    if (DocxMainPartTooLarge(job.source)) {
        return {OfficeStatus::TooLarge, OfficeStatus::TooLarge};
    }
    // The office takes file names as UTF-8 and cannot open one that is not
    // (a GBK name copied from Windows): such a document is converted through
    // a copy with a name of our own.
    std::string copy;
    if (!IsValidUtf8(job.source)) {
        copy =
            workFolder_ + PathSeparator() + "source-" + std::to_string(++copies_) + SafeExtension(job.source);
        fs::copy_file(PathFromUtf8(job.source), PathFromUtf8(copy), fs::copy_options::overwrite_existing,
                      ignored);
        if (ignored) {
            fs::remove(PathFromUtf8(copy), ignored);
            return {OfficeStatus::BadArgument, OfficeStatus::BadArgument};
        }
        job.source = copy;
    }
    // Word keeps lines of exact and at-least spacing, and text in most
    // tables, off a document grid where LibreOffice would snap them to it: a
    // DOCX on such a grid is converted through a copy that says so.
    std::string offTheGrid;
    if (LooksLikeZipPackage(job.source)) {
        offTheGrid = workFolder_ + PathSeparator() + "grid-" + std::to_string(++copies_) + ".docx";
        if (WriteDocxWithLinesOffTheGrid(job.source, offTheGrid) == OfficeStatus::Ok) {
            job.source = offTheGrid;
        } else {
            offTheGrid.clear();
        }
    }
    if (!engine) {
        engine = factory_(index, job);
    }
    ConversionResult result;
    if (!engine) {
        result.pdf = result.docx = std::chrono::steady_clock::now() >= job.deadline
                                       ? OfficeStatus::TimedOut
                                       : OfficeStatus::StartFailed;
    } else {
        result = engine->Convert(job);
    }
    for (const std::string& made : {copy, offTheGrid}) {
        if (!made.empty()) {
            fs::remove(PathFromUtf8(made), ignored);
        }
    }
    return result;
}

void ConversionPool::Stop() {
    Abort();
    watch_.reset();
    std::vector<std::thread> workers;
    std::deque<std::shared_ptr<PendingConversion>> abandoned;
    std::unique_ptr<ConversionEngine> unused;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
        abandoned.swap(queue_);
        unused = std::move(firstEngine_);
    }
    unused.reset();
    queued_.notify_all();
    for (auto& pending : abandoned) {
        pending->Finish({});
    }
    for (auto& worker : workers) {
        worker.join();
    }
}

int OfficeProcessCount(int cap) {
    int cores = 1;
#ifdef _WIN32
    cores = static_cast<int>(std::thread::hardware_concurrency());
#else
    // The cores this process may run on, which a container or taskset may
    // make fewer than the machine's.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = CPU_COUNT(&set);
    }
#endif
    return std::max(1, std::min(cores, cap));
}

} // namespace hexia::office
