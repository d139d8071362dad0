// Formal checks before filing: defects of form that draw a correction notice
// from the examiner, found in the text that the analysis of a document has
// read. Each finding is advice, one log line; a document without findings
// gets no line.
#pragma once

#include <string>
#include <vector>

#include "split/page_analysis.h"

namespace hexia {

// A page's size in millimetres; 0 when the PDF component could not tell.
struct PageSizeMm {
    double width = 0;
    double height = 0;
};

struct FormalCheckInput {
    const PageAnalysis& analysis;
    // The cleaned page texts the analysis was made from, page 1 first.
    const std::vector<std::string>& pageTexts;
    // Word's text split at its page and section breaks; empty for a PDF source.
    const std::vector<std::string>& wordSections;
    // By page, page 1 first.
    const std::vector<PageSizeMm>& pageSizes;
};

// The findings, each a line ending with "\r\n", rule by rule: pages not A4,
// a book that starts inside a page, an abstract over 300 characters, more
// than one page of abstract drawing, claim numbers that do not run on,
// claims that cite themselves or later claims, description sections
// missing. "" for none.
//
// The text is the analysis's own: a book's text is its Word section when
// Word's sections stand for the books one to one, else its pages' lines; the
// claims are the lines that numbered them for the claim count.
std::string FormalCheckLines(const FormalCheckInput& input);

} // namespace hexia
