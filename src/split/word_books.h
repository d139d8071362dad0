// The books of a Word document as Word files of their own, cut from its DOCX
// with our own package code: no office is involved.
#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "components/office/word.h"

namespace hexia {

struct WordBookRequest {
    std::string bookName;
    // 1-based pages of the book in the document's PDF, ascending.
    std::vector<int> pages;
    // Where its file goes; "" when it is not to be written (its PDF was not).
    std::string outputFileName;
};

enum class WordBookResult {
    Written,
    NotWanted,
    StartNotFound,
    EndNotFound,
    StartsMidParagraph,
    PagesApart,
    WriteFailed
};

struct WordBooksOutcome {
    // Not Ok when the DOCX could not be read: then no book was written.
    office::OfficeStatus package = office::OfficeStatus::Ok;
    // One per request, in order.
    std::vector<WordBookResult> books;
    int written = 0;
};

// Writes each requested book of the DOCX at `docxPath` (in document order,
// as the PDF split found them in `pageTexts`, the cleaned page texts) to its
// output file: under a temporary name beside it, read back, then renamed, so
// a file is whole or absent. What lies before the first book (a cover)
// belongs to no book. No book is started after a stop.
WordBooksOutcome WriteWordBooks(const std::string& docxPath, const std::vector<WordBookRequest>& books,
                                const std::vector<std::string>& pageTexts, const std::stop_token& stop = {});

// The reason logged for a book that was not written; "" for Written and NotWanted.
std::string_view WordBookReason(WordBookResult result);

} // namespace hexia
