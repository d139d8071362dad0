// Page texts of an open PDF read ahead on worker threads, in page order, while
// the caller works through the pages one after another. poppler wants one
// document per thread, so each worker has its own document over the same
// bytes. The workers start at the first request and stop when the object
// goes.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace poppler {
class document;
}

namespace hexia {

class PdfSource;

// A page's crop box in points; 0 by 0 when the page could not be read.
struct PageSize {
    double width = 0;
    double height = 0;
};

// The text of a page (1-based) of a document, "" when there is no such page.
// `size`, when given, receives the page's size.
std::string TextOfPage(poppler::document& document, int page, PageSize* size = nullptr);

// How many threads read page text: two, or one on a machine with one core.
unsigned PageTextThreads();

class PageTextPrefetch {
public:
    // `opened` is a document over `source` that this object takes over for
    // its first worker; the other workers open their own.
    PageTextPrefetch(std::shared_ptr<const PdfSource> source, std::unique_ptr<poppler::document> opened,
                     int pageCount, unsigned threads = PageTextThreads());
    ~PageTextPrefetch();
    PageTextPrefetch(const PageTextPrefetch&) = delete;
    PageTextPrefetch& operator=(const PageTextPrefetch&) = delete;

    int PageCount() const { return pageCount; }

    // The page's text, as TextOfPage gives it; waits until a worker has read
    // it. A page that no worker has reached yet moves the reading there.
    // Call from one thread at a time.
    std::string Text(int page);
    // The page's size, read with its text; waits as Text does.
    PageSize Size(int page);

private:
    enum class State : unsigned char { Waiting, Reading, Done };

    // Starts the workers; called with the lock held.
    void Start();
    void Work(unsigned index);
    // The next page to read at or after the cursor, claimed; 0 when none is left.
    int ClaimNextPage();
    // Waits, with the lock held, until page `page` (in range) has been read.
    void WaitFor(int page, std::unique_lock<std::mutex>& lock);

    std::shared_ptr<const PdfSource> source;
    const int pageCount;
    const unsigned threads;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<State> states; // by page - 1
    std::vector<std::string> texts;
    std::vector<PageSize> sizes;
    int cursor = 1;
    bool started = false;
    bool stopping = false;
    unsigned readers = 0; // workers that have a document
    // The document for the first worker until it takes it, or for reading on
    // the calling thread when no worker could start.
    std::unique_ptr<poppler::document> opened;
    std::vector<std::thread> workers;
};

} // namespace hexia
