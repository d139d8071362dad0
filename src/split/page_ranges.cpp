#include "split/page_ranges.h"

namespace hexia {

namespace {

// Runs of consecutive pages joined by ","; a run of one page is "n-n" when
// `singleAsRun`, else "n".
std::string JoinRuns(const std::vector<int>& pages, bool singleAsRun) {
    std::string list;
    for (std::size_t i = 0; i < pages.size();) {
        std::size_t end = i;
        while (end + 1 < pages.size() && pages[end + 1] == pages[end] + 1)
            ++end;
        if (!list.empty())
            list += ',';
        list += std::to_string(pages[i]);
        if (end > i || singleAsRun)
            list += "-" + std::to_string(pages[end]);
        i = end + 1;
    }
    return list;
}

} // namespace

std::string PageRangeList(const std::vector<int>& pages) {
    return JoinRuns(pages, true);
}

std::string PageList(const std::vector<int>& pages) {
    return JoinRuns(pages, false);
}

} // namespace hexia
