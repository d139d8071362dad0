// The page range list of a book, in the form the PDF component takes.
#pragma once

#include <string>
#include <vector>

namespace hexia {

// Runs of consecutive pages, each written "a-b" (a single page n as "n-n"),
// joined by ","; "" for no pages. `pages` is ascending.
std::string PageRangeList(const std::vector<int>& pages);

// The same runs as a reader writes them: a single page n as "n" ("3-5,9").
std::string PageList(const std::vector<int>& pages);

} // namespace hexia
