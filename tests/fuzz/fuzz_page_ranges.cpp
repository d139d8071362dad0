// The page-range parser on arbitrary lists: it never crashes, names only
// pages of the document, and reads back every list that PageRangeList writes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "components/pdf_engine/page_copy.h"
#include "split/page_ranges.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    // The first two bytes give the page count (up to 65535 pages).
    const int pageCount = data[0] << 8 | data[1];
    const std::string_view list(reinterpret_cast<const char*>(data + 2), size - 2);
    const auto pages = hexia::ParsePageRanges(list, pageCount);
    if (!pages)
        return 0;
    for (int page : *pages)
        if (page < 1 || page > pageCount)
            __builtin_trap();

    // Ascending pages written as a list and parsed again give the same pages.
    std::vector<int> ascending;
    for (int page : *pages)
        if (ascending.empty() || page > ascending.back())
            ascending.push_back(page);
    const std::string written = hexia::PageRangeList(ascending);
    if (ascending.empty() ? !written.empty() : hexia::ParsePageRanges(written, pageCount) != ascending)
        __builtin_trap();
    return 0;
}
