#include "components/pdf_engine/page_copy.h"

#include "components/pdf_engine/book_output.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include "util/utf8_path.h"

namespace hexia {
namespace {

std::optional<int> ParsePageNumber(std::string_view text) {
    int value = 0;
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> ParsePageRanges(std::string_view rangeList, int pageCount) {
    std::vector<int> pages;
    if (rangeList.empty()) {
        return std::nullopt;
    }
    std::size_t start = 0;
    while (start <= rangeList.size()) {
        std::size_t comma = rangeList.find(',', start);
        std::string_view run =
            rangeList.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::size_t dash = run.find('-');
        if (dash == std::string_view::npos) {
            return std::nullopt;
        }
        std::optional<int> first = ParsePageNumber(run.substr(0, dash));
        std::optional<int> last = ParsePageNumber(run.substr(dash + 1));
        if (!first || !last || *first < 1 || *first > *last || *last > pageCount) {
            return std::nullopt;
        }
        for (int page = *first; page <= *last; ++page) {
            pages.push_back(page);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return pages;
}

bool CopyPages(QPDF& source, const std::string& outputFileName, std::string_view rangeList) {
    if (outputFileName.empty()) {
        return false;
    }
    std::shared_ptr<Buffer> written;
    std::size_t pageCount = 0;
    try {
        std::vector<QPDFPageObjectHelper> sourcePages = QPDFPageDocumentHelper(source).getAllPages();
        std::optional<std::vector<int>> pages =
            ParsePageRanges(rangeList, static_cast<int>(sourcePages.size()));
        if (!pages) {
            return false;
        }

        QPDF part;
        part.setSuppressWarnings(true);
        part.emptyPDF();
        QPDFPageDocumentHelper partPages(part);
        for (int page : *pages) {
            partPages.addPage(sourcePages[static_cast<std::size_t>(page - 1)], false);
        }
        QPDFWriter writer(part);
        writer.setOutputMemory();
        writer.write();
        written = writer.getBufferSharedPointer();
        pageCount = pages->size();
    } catch (...) {
        // qpdf reports damage and wrong passwords as exceptions.
        return false;
    }
    RemoveAbandonedTemporaries(PathFromUtf8(outputFileName).parent_path());
    const std::string_view bytes(reinterpret_cast<const char*>(written->getBuffer()), written->getSize());
    return PlaceCheckedPdf(bytes, outputFileName, static_cast<int>(pageCount));
}

} // namespace hexia
