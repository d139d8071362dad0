// Where each book found in the PDF begins in the Word document: the books'
// page ranges carried back to the top-level elements of the document's body.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "split/page_analysis.h"

namespace hexia {

// A direct child of w:body (paragraph, table, content control), as the cut
// sees it.
struct BodyBlock {
    pugi::xml_node node;
    // Its text, field codes and deletions left out, every space removed.
    std::string text;
    bool paragraph = false;
    // A paragraph carrying a w:sectPr: the section ends with it.
    bool endsSection = false;
    // 0-based section that the block belongs to.
    int section = 0;
    // A page starts with it: it opens with a page break (or pageBreakBefore),
    // or the block before ended with one, or with a section break to a new page.
    bool startsPage = false;
    // A page break (w:br type="page") comes first, before any text.
    bool leadingPageBreak = false;
    // Pictures, charts or objects without any text, which still fill a page.
    bool hasDrawing = false;
};

struct DocumentBody {
    std::vector<BodyBlock> blocks;
    // One per section in order; the last is the body's own w:sectPr (may be empty).
    std::vector<pugi::xml_node> sectionProperties;
};

// The blocks and sections of a w:body. Walks without recursion.
DocumentBody ReadDocumentBody(const pugi::xml_node& body);

// The text of a node as ReadDocumentBody keeps it: w:t text, field codes,
// deletions and text boxes left out, every space (ASCII, U+3000, U+00A0) removed.
std::string CompactText(const pugi::xml_node& node);

// The book that a page header names: the longest book heading in its text;
// "" for none.
std::string_view BookNamedBy(std::string_view compactHeaderText);

enum class StartFailure { None, NotFound, MidParagraph };

struct BookStart {
    // Index of the book's first block; -1 when it cannot be cut.
    int block = -1;
    StartFailure failure = StartFailure::None;
};

// For each of `books` (in document order), where it starts:
// - the paragraph that is the book's name (letter-spaced or not);
// - or the first block of the section whose page header names the book;
// - whichever of those comes first; otherwise
// - the first block after a page or section break whose text begins the
//   book's first page.
// A start moves back over textless blocks to the page break before them, so a
// book takes the whole of its first page. `sectionHeaders` holds the compact
// text of each section's page headers; `pageTexts` the cleaned page texts.
// Starts come in strictly increasing order; a book whose start is not found,
// or is found inside a paragraph, gets block -1 and the reason.
std::vector<BookStart> FindBookStarts(const DocumentBody& body,
                                      const std::vector<std::string>& sectionHeaders,
                                      const std::vector<BookPages>& books,
                                      const std::vector<std::string>& pageTexts);

// Removes every space (ASCII whitespace, U+3000, U+00A0) from `text`.
std::string WithoutSpaces(std::string_view text);

} // namespace hexia
