/*
 * Reads the text and crop-box size of each page on background threads, so that a later request for
 * a page finds it ready. Workers start on the first Text or Size call; each holds its own poppler
 * document and claims pages under one mutex by moving a cursor over Waiting pages. A caller asking
 * for an unclaimed page pulls the cursor back to it, then waits until that page is Done or every
 * worker has given up, in which case it gets an empty text and a default size. The destructor
 * stops the workers and joins them.
 */
#include "components/pdf_engine/page_text_prefetch.h"

#include <algorithm>
#include <system_error>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include "components/pdf_engine/page_text.h"
#include "components/pdf_engine/pdf_source.h"

namespace hexia {

// Pages outside 1..pages() and any exception give an empty text; `size` is written only once the
// page has been created.
std::string TextOfPage(poppler::document& document, int page, PageSize* size) {
    if (page < 1 || page > document.pages())
        return "";
    try {
        std::unique_ptr<poppler::page> pdfPage(document.create_page(page - 1));
        if (!pdfPage)
            return "";
        if (size) {
            const poppler::rectf box = pdfPage->page_rect(poppler::crop_box);
            *size = {box.width(), box.height()};
        }
        return PageText(*pdfPage);
    } catch (...) {
        return "";
    }
}

// For example, eight cores give 2 threads, and an unknown count gives 1.
unsigned PageTextThreads() {
    // hardware_concurrency() is 0 when it cannot tell.
    return std::clamp(std::thread::hardware_concurrency(), 1u, 2u);
}

// A negative page count becomes 0, and every page starts Waiting.
PageTextPrefetch::PageTextPrefetch(std::shared_ptr<const PdfSource> source_,
                                   std::unique_ptr<poppler::document> opened_, int pageCount_,
                                   unsigned threads_)
    : source(std::move(source_)), pageCount(std::max(pageCount_, 0)), threads(std::max(threads_, 1u)),
      states(static_cast<std::size_t>(pageCount), State::Waiting), texts(static_cast<std::size_t>(pageCount)),
      sizes(static_cast<std::size_t>(pageCount)), opened(std::move(opened_)) {}

PageTextPrefetch::~PageTextPrefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set under the lock so that no worker can test its wait predicate, miss the flag and then
        // sleep for good.
        stopping = true;
    }
    changed.notify_all();
    // A worker finishes the page it is reading; that takes milliseconds.
    for (std::thread& worker : workers)
        worker.join();
}

void PageTextPrefetch::Start() {
    started = true;
    for (unsigned index = 0; index < threads; ++index) {
        try {
            // `readers` counts workers that may still read pages; one that cannot open a document
            // lowers it again.
            workers.emplace_back(&PageTextPrefetch::Work, this, index);
            ++readers;
        } catch (const std::system_error&) {
            break; // no more threads to be had: the ones started will do
        }
    }
}

// Called with the mutex held; `cursor` is 1-based. With pages Done, Reading, Waiting and a cursor
// of 1, page 3 is claimed and the cursor moves to 4. Returns 0 when no page is left.
int PageTextPrefetch::ClaimNextPage() {
    while (cursor <= pageCount && states[static_cast<std::size_t>(cursor - 1)] != State::Waiting)
        ++cursor;
    if (cursor > pageCount)
        return 0;
    states[static_cast<std::size_t>(cursor - 1)] = State::Reading;
    return cursor++;
}

void PageTextPrefetch::Work(unsigned index) {
    std::unique_ptr<poppler::document> document;
    // Only the first worker takes the document already opened; the others open their own, so no
    // document is shared between threads.
    if (index == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        document = std::move(opened);
    }
    if (!document) {
        try {
            document = source->NewTextDocument();
        } catch (...) {
        }
        if (!document) {
            std::lock_guard<std::mutex> lock(mutex);
            --readers; // the others read the pages
            changed.notify_all();
            return;
        }
    }
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        int page = 0;
        // The predicate claims a page as it checks; once `stopping` is set, no page is claimed.
        changed.wait(lock, [&] { return stopping || (page = ClaimNextPage()) != 0; });
        if (stopping)
            return;
        // The page is read without the lock, so other workers and callers are not held up.
        lock.unlock();
        PageSize size;
        std::string text = TextOfPage(*document, page, &size);
        lock.lock();
        texts[static_cast<std::size_t>(page - 1)] = std::move(text);
        sizes[static_cast<std::size_t>(page - 1)] = size;
        states[static_cast<std::size_t>(page - 1)] = State::Done;
        changed.notify_all();
    }
}

void PageTextPrefetch::WaitFor(int page, std::unique_lock<std::mutex>& lock) {
    const auto at = static_cast<std::size_t>(page - 1);
    if (!started)
        Start();
    if (workers.empty()) {
        // No thread could be started: read on this one.
        if (states[at] != State::Done && opened) {
            texts[at] = TextOfPage(*opened, page, &sizes[at]);
            states[at] = State::Done;
        }
        return;
    }
    // With the cursor at 40 and page 5 still Waiting, the cursor goes back to 5. Claiming then
    // scans forward again, skipping pages already taken, so no page is lost.
    if (states[at] == State::Waiting && page < cursor) {
        cursor = page;
        changed.notify_all();
    }
    // `readers == 0` keeps the caller from waiting forever when every worker failed to open its
    // document.
    changed.wait(lock, [&] { return states[at] == State::Done || readers == 0; });
}

std::string PageTextPrefetch::Text(int page) {
    if (page < 1 || page > pageCount)
        return "";
    std::unique_lock<std::mutex> lock(mutex);
    WaitFor(page, lock);
    return texts[static_cast<std::size_t>(page - 1)];
}

PageSize PageTextPrefetch::Size(int page) {
    if (page < 1 || page > pageCount)
        return {};
    std::unique_lock<std::mutex> lock(mutex);
    WaitFor(page, lock);
    return sizes[static_cast<std::size_t>(page - 1)];
}

} // namespace hexia
