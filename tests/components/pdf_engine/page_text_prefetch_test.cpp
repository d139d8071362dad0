// Page texts read ahead on worker threads: the same texts as reading each page
// on the calling thread, whatever the order of the requests.
#include "components/pdf_engine/page_text_prefetch.h"

#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>

#include "components/pdf_engine/pdf_source.h"

namespace hexia {
namespace {

std::shared_ptr<PdfSource> Application() {
    auto source = PdfSource::Read(std::string(HEXIA_FIXTURE_DIR) + "/pdf/application.pdf", "");
    EXPECT_TRUE(source);
    return source;
}

TEST(PageTextPrefetch, GivesEachPageItsOwnTextInAnyOrder) {
    std::shared_ptr<PdfSource> source = Application();
    std::unique_ptr<poppler::document> reference = source->NewTextDocument();
    ASSERT_TRUE(reference);
    const int pages = reference->pages();
    ASSERT_EQ(pages, 7);
    std::vector<std::string> expected;
    for (int page = 1; page <= pages; ++page)
        expected.push_back(TextOfPage(*reference, page));

    for (unsigned threads : {1u, 2u, 3u}) {
        PageTextPrefetch prefetch(source, source->NewTextDocument(), pages, threads);
        // Backwards, then forwards: a page asked before the reading reached it,
        // and pages asked twice.
        for (int page = pages; page >= 1; --page)
            EXPECT_EQ(prefetch.Text(page), expected[page - 1]) << threads << " threads, page " << page;
        for (int page = 1; page <= pages; ++page)
            EXPECT_EQ(prefetch.Text(page), expected[page - 1]) << threads << " threads, page " << page;
        for (int page : {0, -1, pages + 1})
            EXPECT_EQ(prefetch.Text(page), "") << page;
    }
}

TEST(PageTextPrefetch, StopsWhileReadingAhead) {
    std::shared_ptr<PdfSource> source = Application();
    for (int round = 0; round < 20; ++round) {
        PageTextPrefetch prefetch(source, source->NewTextDocument(), 7);
        EXPECT_FALSE(prefetch.Text(1).empty());
    } // each goes with its workers still reading the later pages
    PageTextPrefetch neverAsked(source, source->NewTextDocument(), 7);
}

} // namespace
} // namespace hexia
