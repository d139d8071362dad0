// The first half of splitting a document, as pure functions over page texts:
// which book each page belongs to, the title of the invention and the claims.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia {

// One book met in the document, in order of first appearance.
struct BookPages {
    std::string bookName;
    // 1-based page numbers counted for the book, ascending.
    std::vector<int> pages;
};

struct PageAnalysis {
    // At most five rows, one per book, in order of first appearance.
    std::vector<BookPages> books;
    // 1-based row of the claims in `books`, 0 while there is none.
    int claimsRow = 0;
    // The cleaned text of every page counted for the claims, in page order.
    std::string claimsText;
    // Where each of those pages starts in claimsText: a new page starts a line.
    std::vector<std::size_t> claimsPageStarts;
    std::string inventionTitle;
    // Pages before the first heading (a cover, say), which belong to no book.
    int leadingPagesWithoutBook = 0;
};

inline constexpr std::string_view UnrecognisedTitle = "未识别到说明书主题";
inline constexpr std::string_view ClaimCountUnknown = "未获取";

// A page's raw text with blank lines removed and every ASCII space dropped.
std::string CleanPageText(std::string_view rawText);

// The heading of a cleaned page: the first of lines 1 to 3 that is a book
// heading. `headingLine` receives that line number, or 0 when there is none.
std::string FindPageHeading(std::string_view pageText, int* headingLine = nullptr);

// Attributes cleaned page texts (page 1 first) to the books. A page without a
// heading continues the book of the last heading; pages before the first
// heading belong to no book. The title is the first line after the
// description heading, on the first description page that has one, that holds
// a letter, a digit or an ideograph (a rule line under the heading holds none)
// and is no header text beside the heading (a docket or publication number, a
// page number such as "1/7页").
PageAnalysis AnalysePages(const std::vector<std::string>& pageTexts);

// Whether a line of a page holds no text of the body: a number without any
// ideograph (a docket or publication number beside the book name), a page
// number ("1", "1/7页", "第2页"), or a line without letter, digit or
// ideograph (a rule line).
bool IsHeaderOrFooterText(std::string_view line);

// The claims as they are counted: the paragraphs of the Word section at the
// claims row when there is one, else the lines of the claims pages. Word's
// sections stand for the books only when the document starts with a book:
// pages before it (a cover) shift them, and the claims pages count. Word's
// text leaves out the numbers of a numbered list, which only the pages show:
// its paragraphs are taken only where their claim numbers run 1, 2, 3 … and
// the pages show no more claims, else the pages' lines when claim 1 is among
// them.
struct ClaimLines {
    std::vector<std::string> lines;
    // The last claim of the run 1, 2, 3 … numbering the lines; 0 without claim 1.
    int numbered = 0;
    // The full stops in the Word section, or else in the claims pages' text.
    int fullStops = 0;
    // False when there is neither.
    bool found = false;
};
ClaimLines SelectClaimLines(const PageAnalysis& analysis, const std::vector<std::string>& wordSections);

// The number of claims in decimal, or "未获取": by the claims' numbers when
// claim 1 is among them, else by their full stops.
std::string CountClaims(const PageAnalysis& analysis, const std::vector<std::string>& wordSections);

} // namespace hexia
