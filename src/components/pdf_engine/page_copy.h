// Copying pages of a PDF into a new PDF with qpdf.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPDF;

namespace hexia {

// The page numbers (1-based, in order) that a range list names: runs "a-b"
// joined by ",", "n-n" for one page. Empty when the list is malformed, a run
// is reversed, or a page lies outside 1..pageCount.
std::optional<std::vector<int>> ParsePageRanges(std::string_view rangeList, int pageCount);

// Writes the pages of `rangeList` from the parsed `source` to a new,
// unencrypted and inert PDF (MakePagesInert) at `outputFileName`, replacing any
// file there; compressed streams are copied as they are, never decoded. The PDF is
// written beside the output under a temporary name, read back and renamed into
// place, so a failure (a full disk, for one) leaves no partial file; temporary
// files that killed processes left in that folder are removed. True when the
// PDF was written. Never throws. The source only gives objects, so one parse
// serves many copies.
bool CopyPages(QPDF& source, const std::string& outputFileName, std::string_view rangeList);

} // namespace hexia
