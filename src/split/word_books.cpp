#include "split/word_books.h"

#include <filesystem>
#include <system_error>

#include "components/office/docx_text_reader.h"
#include "components/pdf_engine/book_output.h"
#include "split/word_book_cut.h"
#include "split/word_book_texts.h"
#include "util/new_file.h"
#include "util/process.h"
#include "util/utf8_path.h"

namespace hexia {

namespace {

namespace fs = std::filesystem;

// Writes `package` beside `output` under a name no one can guess, checks that
// it reads back as a DOCX, and renames it into place.
bool PlaceWordBook(const std::string& package, const std::string& output) {
    const fs::path target = PathFromUtf8(output);
    const fs::path temporary =
        target.parent_path() / TemporaryBookName(CurrentProcessId(), UnguessableNumber());
    const std::string temporaryName = Utf8FromPath(temporary);
    if (!WriteNewFile(temporaryName, package))
        return false;
    std::error_code error;
    std::string text;
    if (office::ReadDocxMainText(temporaryName, text) == office::OfficeStatus::Ok) {
        fs::rename(temporary, target, error);
        if (!error)
            return true;
    }
    fs::remove(temporary, error);
    return false;
}

} // namespace

std::string_view WordBookReason(WordBookResult result) {
    switch (result) {
    case WordBookResult::Written:
    case WordBookResult::NotWanted:
        return {};
    case WordBookResult::StartNotFound:
        return WordBookStartNotFoundText;
    case WordBookResult::EndNotFound:
        return WordBookEndNotFoundText;
    case WordBookResult::StartsMidParagraph:
        return WordBookStartsMidParagraphText;
    case WordBookResult::PagesApart:
        return WordBookPagesApartText;
    case WordBookResult::WriteFailed:
        return WordBookWriteFailedText;
    }
    return {};
}

WordBooksOutcome WriteWordBooks(const std::string& docxPath, const std::vector<WordBookRequest>& books,
                                const std::vector<std::string>& pageTexts, const std::stop_token& stop) {
    WordBooksOutcome outcome;
    WordBookCutter cutter;
    outcome.package = cutter.Open(docxPath);
    if (outcome.package != office::OfficeStatus::Ok)
        return outcome;
    std::vector<BookPages> found;
    for (const WordBookRequest& book : books)
        found.push_back({book.bookName, book.pages});
    const std::vector<BookStart> starts =
        FindBookStarts(cutter.Body(), cutter.SectionHeaders(), found, pageTexts);
    const int blockCount = static_cast<int>(cutter.Body().blocks.size());
    for (std::size_t i = 0; i < books.size(); ++i) {
        if (stop.stop_requested())
            break;
        WordBookResult result = WordBookResult::Written;
        const int end = i + 1 < starts.size() ? starts[i + 1].block : blockCount;
        // One stretch of the document per book: a book whose pages lie apart,
        // or run into the next book's, is no one part of the Word document.
        const std::vector<int>& pages = books[i].pages;
        const bool apart =
            pages.empty() || pages.back() - pages.front() + 1 != static_cast<int>(pages.size()) ||
            (i + 1 < books.size() && !books[i + 1].pages.empty() &&
             books[i + 1].pages.front() <= pages.back()) ||
            (i > 0 && !books[i - 1].pages.empty() && books[i - 1].pages.back() >= pages.front());
        if (books[i].outputFileName.empty())
            result = WordBookResult::NotWanted;
        else if (apart)
            result = WordBookResult::PagesApart;
        else if (starts[i].block < 0)
            result = starts[i].failure == StartFailure::MidParagraph ? WordBookResult::StartsMidParagraph
                                                                     : WordBookResult::StartNotFound;
        else if (end < 0)
            // Without the next book's start this one's end is unknown.
            result = WordBookResult::EndNotFound;
        else if (std::string package;
                 cutter.Cut(starts[i].block, end, books[i].bookName, package) != office::OfficeStatus::Ok ||
                 !PlaceWordBook(package, books[i].outputFileName))
            result = WordBookResult::WriteFailed;
        outcome.written += result == WordBookResult::Written;
        outcome.books.push_back(result);
    }
    return outcome;
}

} // namespace hexia
