#include "split/page_analysis.h"

#include <algorithm>

#include "split/claim_numbers.h"
#include "split/five_book_table.h"
#include "split/normalise.h"
#include "util/text.h"

namespace hexia {

std::string CleanPageText(std::string_view rawText) {
    std::string text = NormaliseDocumentText(rawText);
    std::erase(text, ' ');
    return text;
}

std::string FindPageHeading(std::string_view pageText, int* headingLine) {
    std::string line;
    for (int n = 1; n <= 3; ++n) {
        line = LineOfText(pageText, n);
        if (FindBookByHeading(line)) {
            if (headingLine)
                *headingLine = n;
            return line;
        }
    }
    if (headingLine)
        *headingLine = 0;
    // Like the page's own third line when no heading was found.
    return line;
}

namespace {

// The code point at `pos`, advancing `pos` past it; invalid bytes read as
// themselves.
char32_t NextCodePoint(std::string_view text, std::size_t& pos) {
    const std::size_t length = Utf8CharLength(text, pos);
    char32_t c = static_cast<unsigned char>(text[pos]);
    if (length > 1) {
        c &= 0x3F >> (length - 1);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    }
    pos += length;
    return c;
}

bool IsIdeograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3007;
}

bool IsLetterOrDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xFF10 && c <= 0xFF19) || (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
           (c >= 0x400 && c <= 0x4FF);
}

// A page number beside a header's book name: "1/7页", "第2页", "第2页共7页".
bool IsPageNumber(std::string_view line) {
    std::size_t pos = 0;
    auto skip = [&](std::string_view word) {
        if (line.substr(pos, word.size()) != word)
            return false;
        pos += word.size();
        return true;
    };
    auto digits = [&] {
        const std::size_t start = pos;
        while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9')
            ++pos;
        return pos > start;
    };
    skip("第");
    if (!digits())
        return false;
    if (skip("/") && !digits())
        return false;
    if (!skip("页"))
        return false;
    if (skip("共") && !(digits() && skip("页")))
        return false;
    return pos == line.size();
}

// Whether `line` can be the title: it holds a letter, a digit or an
// ideograph, and it is none of the texts that page headers set beside the
// book name, which read as lines of their own: a number without any
// ideograph (a docket or publication number) or a page number.
bool CanBeTitle(std::string_view line) {
    bool ideograph = false;
    bool letterOrDigit = false;
    for (std::size_t pos = 0; pos < line.size();) {
        const char32_t c = NextCodePoint(line, pos);
        ideograph = ideograph || IsIdeograph(c);
        letterOrDigit = letterOrDigit || IsLetterOrDigit(c);
    }
    if (ideograph)
        return !IsPageNumber(line);
    const bool hasDigit = line.find_first_of("0123456789") != std::string_view::npos;
    return letterOrDigit && !hasDigit;
}

std::string TitleAfterHeading(std::string_view pageText, int headingLine) {
    for (int n = headingLine + 1;; ++n) {
        std::string line = LineOfText(pageText, n);
        if (line.empty() || CanBeTitle(line))
            return line;
    }
}

BookPages& RowFor(PageAnalysis& analysis, const std::string& bookName) {
    auto row = std::find_if(analysis.books.begin(), analysis.books.end(),
                            [&](const BookPages& b) { return b.bookName == bookName; });
    if (row != analysis.books.end())
        return *row;
    analysis.books.push_back({bookName, {}});
    return analysis.books.back();
}

} // namespace

PageAnalysis AnalysePages(const std::vector<std::string>& pageTexts) {
    PageAnalysis analysis;
    std::string currentBook;
    for (std::size_t i = 0; i < pageTexts.size(); ++i) {
        const std::string& pageText = pageTexts[i];
        int headingLine = 0;
        std::string heading = FindPageHeading(pageText, &headingLine);

        // The title stands after the heading, whatever line the heading
        // took: header lines above it must not shift it.
        if (analysis.inventionTitle.empty() && heading == DescriptionHeading && headingLine > 0) {
            std::string title = TitleAfterHeading(pageText, headingLine);
            analysis.inventionTitle = title == "技术领域" ? std::string(UnrecognisedTitle) : title;
        }

        if (headingLine > 0)
            currentBook = heading;
        else if (!currentBook.empty())
            heading = currentBook;
        else {
            ++analysis.leadingPagesWithoutBook;
            continue;
        }

        BookPages& row = RowFor(analysis, heading);
        row.pages.push_back(static_cast<int>(i) + 1);
        // Continuation pages of the claims hold claims too.
        if (heading == ClaimsHeading) {
            analysis.claimsPageStarts.push_back(analysis.claimsText.size());
            analysis.claimsText += pageText;
            analysis.claimsRow = static_cast<int>(&row - analysis.books.data()) + 1;
        }
    }
    return analysis;
}

bool IsHeaderOrFooterText(std::string_view line) {
    return !CanBeTitle(line);
}

namespace {

// The paragraphs of Word's text (each ends with "\r").
std::vector<std::string> Paragraphs(std::string_view section) {
    std::vector<std::string> paragraphs;
    for (std::size_t start = 0; start < section.size();) {
        std::size_t end = section.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = section.size();
        paragraphs.emplace_back(section.substr(start, end - start));
        start = end + 1;
    }
    return paragraphs;
}

// The lines of the claims pages: a new page starts a line.
std::vector<std::string> ClaimsPageLines(const PageAnalysis& analysis) {
    std::string_view text = analysis.claimsText;
    std::vector<std::string> lines;
    for (std::size_t page = 0; page < analysis.claimsPageStarts.size(); ++page) {
        const std::size_t start = analysis.claimsPageStarts[page];
        const std::size_t end =
            page + 1 < analysis.claimsPageStarts.size() ? analysis.claimsPageStarts[page + 1] : text.size();
        for (std::string& line : SplitText(text.substr(start, end - start), "\r\n"))
            lines.push_back(std::move(line));
    }
    return lines;
}

ClaimLines Numbered(std::vector<std::string> lines, int fullStops) {
    ClaimLines claims;
    claims.lines = std::move(lines);
    const std::vector<std::string_view> views(claims.lines.begin(), claims.lines.end());
    claims.numbered = CountNumberedClaims(views);
    claims.fullStops = fullStops;
    claims.found = true;
    return claims;
}

} // namespace

ClaimLines SelectClaimLines(const PageAnalysis& analysis, const std::vector<std::string>& wordSections) {
    if (analysis.claimsRow != 0 && analysis.leadingPagesWithoutBook == 0 &&
        static_cast<int>(wordSections.size()) >= analysis.claimsRow) {
        const std::string& section = wordSections[analysis.claimsRow - 1];
        ClaimLines word = Numbered(Paragraphs(section), CountOccurrences(section, "。"));
        if (analysis.claimsText.empty())
            return word;
        // Word's text leaves out the numbers of a numbered list, which only
        // the pages show. Agents often number some claims with the list
        // button and type the others' numbers: Word's numbers then miss
        // claim 1, or stop short of the claims the pages show.
        const std::vector<std::string_view> paragraphs(word.lines.begin(), word.lines.end());
        ClaimLines pages = Numbered(ClaimsPageLines(analysis), word.fullStops);
        if (ClaimNumbersRunFromOne(paragraphs) && pages.numbered <= word.numbered)
            return word;
        return pages.numbered > 0 ? pages : word;
    }
    if (!analysis.claimsText.empty())
        return Numbered(ClaimsPageLines(analysis), CountOccurrences(analysis.claimsText, "。"));
    return {};
}

std::string CountClaims(const PageAnalysis& analysis, const std::vector<std::string>& wordSections) {
    const ClaimLines claims = SelectClaimLines(analysis, wordSections);
    if (!claims.found)
        return std::string(ClaimCountUnknown);
    return std::to_string(claims.numbered > 0 ? claims.numbered : claims.fullStops);
}

} // namespace hexia
