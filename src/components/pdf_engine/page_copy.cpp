#include "components/pdf_engine/page_copy.h"

#include "components/pdf_engine/book_output.h"
#include "components/pdf_engine/inert_pages.h"

#include <charconv>
#include <filesystem>
#include <map>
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

// The copied link's /Dest, or its go-to action's /D.
QPDFObjectHandle Destination(QPDFObjectHandle link) {
    QPDFObjectHandle destination = link.getKey("/Dest");
    if (destination.isArray())
        return destination;
    QPDFObjectHandle action = link.getKey("/A");
    QPDFObjectHandle type = action.getKey("/S");
    return type.isName() && type.getName() == "/GoTo" ? action.getKey("/D") : QPDFObjectHandle::newNull();
}

// qpdf copies a link to another page with a null in place of that page. A
// link to a page that the book holds is pointed at the book's copy of it, so
// links within the document keep working; the others stay null.
void KeepLinksBetweenPages(std::vector<QPDFPageObjectHelper>& sourcePages, const std::vector<int>& pages,
                           QPDF& part) {
    std::vector<QPDFPageObjectHelper> bookPages = QPDFPageDocumentHelper(part).getAllPages();
    std::map<QPDFObjGen, QPDFObjectHandle> copyOf;
    for (std::size_t i = 0; i < pages.size() && i < bookPages.size(); ++i)
        copyOf[sourcePages[static_cast<std::size_t>(pages[i] - 1)].getObjectHandle().getObjGen()] =
            bookPages[i].getObjectHandle();
    for (std::size_t i = 0; i < pages.size() && i < bookPages.size(); ++i) {
        QPDFObjectHandle from =
            sourcePages[static_cast<std::size_t>(pages[i] - 1)].getObjectHandle().getKey("/Annots");
        QPDFObjectHandle to = bookPages[i].getObjectHandle().getKey("/Annots");
        if (!from.isArray() || !to.isArray() || from.getArrayNItems() != to.getArrayNItems())
            continue;
        for (int n = 0; n < from.getArrayNItems(); ++n) {
            QPDFObjectHandle source = Destination(from.getArrayItem(n));
            QPDFObjectHandle copy = Destination(to.getArrayItem(n));
            if (!source.isArray() || !copy.isArray() || source.getArrayNItems() < 1 ||
                copy.getArrayNItems() != source.getArrayNItems())
                continue;
            const auto target = copyOf.find(source.getArrayItem(0).getObjGen());
            if (source.getArrayItem(0).isIndirect() && target != copyOf.end())
                copy.setArrayItem(0, target->second);
        }
    }
}

// Streams that come compressed go out as they came in. Decoding them to
// compress them again costs what their decoded size costs: an image of a few
// kilobytes that inflates to gigabytes took half a minute and came out a
// thousand times larger. Streams that come uncompressed are still compressed,
// which costs no more than their own bytes.
void KeepCompressedStreamsAsTheyAre(QPDF& part) {
    for (QPDFObjectHandle object : part.getAllObjects()) {
        if (object.isStream() && !object.getDict().getKey("/Filter").isNull())
            object.setFilterOnWrite(false);
    }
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
        KeepLinksBetweenPages(sourcePages, *pages, part);
        MakePagesInert(part);
        KeepCompressedStreamsAsTheyAre(part);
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
