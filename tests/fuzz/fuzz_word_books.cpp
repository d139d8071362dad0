// The cut of Word books on an arbitrary main document part: it never crashes,
// whatever the body holds, and every book it writes reads back as a DOCX.
//
// The input is the XML of word/document.xml; the package around it is the
// minimum, and the books asked for are the five in their usual order, each on
// one page whose text is its name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "components/office/docx_package.h"
#include "components/office/docx_text_reader.h"
#include "split/word_books.h"

namespace {

const std::string ContentTypes =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
const std::string PackageRelationships =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path folder =
        fs::temp_directory_path() / ("fuzz-word-books-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string docx = (folder / "in.docx").string();
    std::ofstream(docx, std::ios::binary | std::ios::trunc) << hexia::office::BuildPackage(
        {{"[Content_Types].xml", ContentTypes, true},
         {"_rels/.rels", PackageRelationships, true},
         {"word/document.xml", std::string(reinterpret_cast<const char*>(data), size), true}});
    std::vector<hexia::WordBookRequest> books;
    std::vector<std::string> pages;
    int page = 1;
    for (const char* name : {"权利要求书", "说明书", "说明书附图", "说明书摘要", "摘要附图"}) {
        books.push_back({name, {page++}, (folder / (std::string(name) + ".docx")).string()});
        pages.push_back(name);
    }
    const hexia::WordBooksOutcome outcome = hexia::WriteWordBooks(docx, books, pages);
    for (std::size_t i = 0; i < outcome.books.size(); ++i) {
        std::string text;
        if (outcome.books[i] == hexia::WordBookResult::Written &&
            hexia::office::ReadDocxMainText(books[i].outputFileName, text) != hexia::office::OfficeStatus::Ok)
            __builtin_trap();
        std::error_code ignored;
        fs::remove(books[i].outputFileName, ignored);
    }
    return 0;
}
