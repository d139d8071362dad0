#include "split/formal_checks.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "split/claim_checks.h"
#include "split/five_book_table.h"
#include "split/page_ranges.h"
#include "util/text.h"

namespace hexia {

namespace {

constexpr std::string_view AbstractHeading = "说明书摘要";
constexpr std::string_view AbstractDrawingHeading = "摘要附图";
constexpr std::string_view DrawingsHeading = "说明书附图";

// The longest abstract the examination accepts, in characters.
constexpr int AbstractLimit = 300;
// A4 in millimetres, and how far a page may be off it either way: page sizes
// stray from A4 by the rounding of the programs that write them.
constexpr double A4Width = 210;
constexpr double A4Height = 297;
constexpr double SizeTolerance = 2;

std::string Finding(const std::string& text) {
    return "！！！！形式提示：" + text + "！\r\n";
}

const BookPages* BookRow(const PageAnalysis& analysis, std::string_view name) {
    for (const BookPages& row : analysis.books)
        if (row.bookName == name)
            return &row;
    return nullptr;
}

// The Word section of a book when Word's sections stand for the books one to
// one: the document starts with a book, and there are as many sections as
// books. A page break inside a book gives one section more, and the sections
// after it no longer line up with the books; the book's pages are read then.
const std::string* WordSectionOf(const FormalCheckInput& input, const BookPages& row) {
    const PageAnalysis& analysis = input.analysis;
    if (input.wordSections.empty() || analysis.leadingPagesWithoutBook != 0 ||
        input.wordSections.size() != analysis.books.size())
        return nullptr;
    return &input.wordSections[static_cast<std::size_t>(&row - analysis.books.data())];
}

using Lines = std::vector<std::string_view>;

// The lines of `text` between the breaks that `isBreak` picks, empty ones left
// out; they point into the text. Breaks are ASCII bytes, which are never part
// of a multi-byte character.
template <typename IsBreak> Lines SplitLines(std::string_view text, IsBreak isBreak) {
    Lines lines;
    std::size_t start = 0;
    for (std::size_t pos = 0; pos <= text.size(); ++pos) {
        if (pos == text.size() || isBreak(text[pos])) {
            if (pos > start)
                lines.push_back(text.substr(start, pos - start));
            start = pos + 1;
        }
    }
    return lines;
}

// The paragraphs and lines of Word's text.
Lines WordLines(std::string_view section) {
    return SplitLines(section, [](char c) { return c == '\r' || c == '\n' || c == '\v'; });
}

// What the rules read: the input, and the lines of each page, split once. A
// cleaned page has no blank line, so its lines are those between CR LF.
struct Document {
    explicit Document(const FormalCheckInput& input_) : input(input_) {
        pageLines.reserve(input.pageTexts.size());
        for (const std::string& text : input.pageTexts)
            pageLines.push_back(SplitLines(text, [](char c) { return c == '\r' || c == '\n'; }));
    }

    const Lines& PageLines(int page) const {
        static const Lines none;
        return page >= 1 && page <= static_cast<int>(pageLines.size())
                   ? pageLines[static_cast<std::size_t>(page - 1)]
                   : none;
    }

    const FormalCheckInput& input;
    std::vector<Lines> pageLines; // by page, page 1 first
};

// The lines of a book: its Word section's, or those of its pages in order.
Lines BookLines(const Document& document, const BookPages& row) {
    if (const std::string* section = WordSectionOf(document.input, row))
        return WordLines(*section);
    Lines lines;
    for (int page : row.pages) {
        const Lines& pageLines = document.PageLines(page);
        lines.insert(lines.end(), pageLines.begin(), pageLines.end());
    }
    return lines;
}

bool IsA4(const PageSizeMm& size) {
    const auto near = [](double a, double b) { return std::abs(a - b) <= SizeTolerance; };
    return (near(size.width, A4Width) && near(size.height, A4Height)) ||
           (near(size.width, A4Height) && near(size.height, A4Width));
}

// F7: pages of the books that are not A4. A page whose size the component
// could not tell is not judged.
std::string PagesNotA4(const FormalCheckInput& input) {
    std::vector<int> pages;
    for (const BookPages& row : input.analysis.books)
        for (int page : row.pages)
            if (page >= 1 && page <= static_cast<int>(input.pageSizes.size())) {
                const PageSizeMm& size = input.pageSizes[static_cast<std::size_t>(page - 1)];
                if (size.width > 0 && size.height > 0 && !IsA4(size))
                    pages.push_back(page);
            }
    if (pages.empty())
        return "";
    std::sort(pages.begin(), pages.end());
    return Finding("第" + PageList(pages) + "页不是A4幅面");
}

// F4: another book's name standing alone below the first three lines of a
// page: that book goes on where the last one ended, not on a page of its own.
std::string BooksStartingInsideAPage(const Document& document) {
    std::vector<std::pair<int, std::string>> found; // page, book
    for (const BookPages& row : document.input.analysis.books) {
        for (int page : row.pages) {
            const Lines& lines = document.PageLines(page);
            for (std::size_t n = 3; n < lines.size(); ++n)
                if (FindBookByHeading(lines[n]) && lines[n] != row.bookName)
                    found.emplace_back(page, std::string(lines[n]));
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text;
    for (const auto& [page, book] : found)
        text += Finding("第" + std::to_string(page) + "页中间出现“" + book + "”，该书未另起一页");
    return text;
}

// Characters of a line as the examination counts them: every character but
// white space (and the control characters of Word's text); punctuation
// counts.
int CountCharacters(std::string_view line) {
    int count = 0;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = Utf8CharLength(line, pos);
        const std::string_view c = line.substr(pos, length);
        const bool blank = (length == 1 && (static_cast<unsigned char>(c[0]) <= 0x20 || c[0] == 0x7F)) ||
                           c == "\u3000" || c == "\u00A0" || c == "\uFEFF";
        count += blank ? 0 : 1;
        pos += length;
    }
    return count;
}

// The characters of one abstract page's body: below the heading and the
// header text beside it, above the footer.
int AbstractPageCharacters(const Document& document, int page) {
    const Lines& lines = document.PageLines(page);
    // The heading stands on one of the first three lines, header text above it.
    auto first = lines.begin();
    for (auto line = lines.begin(); line != lines.end() && line - lines.begin() < 3; ++line) {
        if (FindBookByHeading(*line)) {
            first = line + 1;
            break;
        }
    }
    auto last = lines.end();
    while (first != last && IsHeaderOrFooterText(*first))
        ++first;
    while (last != first && IsHeaderOrFooterText(*(last - 1)))
        --last;
    int count = 0;
    for (; first != last; ++first)
        count += CountCharacters(*first);
    return count;
}

// F1: an abstract body over 300 characters. Word's text has no page header
// or footer; a heading written in the body is not counted.
std::string AbstractTooLong(const Document& document) {
    const FormalCheckInput& input = document.input;
    const BookPages* row = BookRow(input.analysis, AbstractHeading);
    if (!row)
        return "";
    int count = 0;
    if (const std::string* section = WordSectionOf(input, *row)) {
        for (std::string_view line : WordLines(*section)) {
            std::string bare(line);
            std::erase(bare, ' ');
            if (!FindBookByHeading(bare))
                count += CountCharacters(line);
        }
    } else {
        for (int page : row->pages)
            count += AbstractPageCharacters(document, page);
    }
    if (count <= AbstractLimit)
        return "";
    return Finding("说明书摘要共" + std::to_string(count) + "字，超过300字");
}

// F6: the abstract drawing is one figure, on one page.
std::string AbstractDrawingPages(const FormalCheckInput& input) {
    const BookPages* row = BookRow(input.analysis, AbstractDrawingHeading);
    if (!row || row->pages.size() <= 1)
        return "";
    return Finding("摘要附图共" + std::to_string(row->pages.size()) + "页，只能有一幅图");
}

// F2 and F3, on the claims as the claim count numbered them; nothing when
// claim 1 was not found.
std::string ClaimFindings(const FormalCheckInput& input) {
    const ClaimLines lines = SelectClaimLines(input.analysis, input.wordSections);
    if (lines.numbered == 0)
        return "";
    const std::vector<NumberedClaim> claims = SplitNumberedClaims(lines.lines);
    std::string text;
    for (const NumberBreak& b : ClaimNumberBreaks(claims))
        text += Finding("权利要求编号不连续：第" + std::to_string(b.before) + "项之后是第" +
                        std::to_string(b.after) + "项");
    for (const LaterCitation& c : CitationsOfLaterClaims(claims))
        text += Finding("权利要求" + std::to_string(c.claim) + "引用了权利要求" + std::to_string(c.cited) +
                        "，只能引用在前的权利要求");
    return text;
}

template <std::size_t N> bool SkipAny(std::string_view& text, const std::array<std::string_view, N>& marks) {
    for (std::string_view mark : marks) {
        if (text.starts_with(mark)) {
            text.remove_prefix(mark.size());
            return true;
        }
    }
    return false;
}

// The section headings a description is written in, "发明内容" standing for
// "实用新型内容" too.
constexpr std::array<std::string_view, 6> SectionNames = {"技术领域",     "背景技术", "发明内容",
                                                          "实用新型内容", "附图说明", "具体实施方式"};
// No heading line is longer than this many bytes, decorations included: a
// sentence is no heading whatever it holds.
constexpr std::size_t LongestHeadingLine = 96;

// The section heading that `line` is, also with spaces (ASCII or
// full-width), a leading number ("一、", "1.", "（一）", "[0001]"), brackets
// "【】" or a trailing colon; "" when it is none.
std::string_view SectionHeadingOf(std::string_view line) {
    if (line.size() > LongestHeadingLine)
        return "";
    std::string bare;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t length = Utf8CharLength(line, pos);
        const std::string_view c = line.substr(pos, length);
        if (!(length == 1 && static_cast<unsigned char>(c[0]) <= 0x20) && c != "\u3000" && c != "\u00A0")
            bare += c;
        pos += length;
    }
    std::string_view rest = bare;
    static constexpr std::array<std::string_view, 2> Colons = {"：", ":"};
    for (std::string_view colon : Colons)
        if (rest.ends_with(colon))
            rest.remove_suffix(colon.size());
    static constexpr std::array<std::string_view, 4> Opening = {"（", "(", "【", "["};
    static constexpr std::array<std::string_view, 4> Closing = {"）", ")", "】", "]"};
    static constexpr std::array<std::string_view, 3> Separators = {"、", ".", "．"};
    static constexpr std::array<std::string_view, 20> Numerals = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                                                  "7",  "8",  "9",  "一", "二", "三", "四",
                                                                  "五", "六", "七", "八", "九", "十"};
    std::string_view numbered = rest;
    const bool opened = SkipAny(numbered, Opening);
    bool numeral = false;
    while (SkipAny(numbered, Numerals))
        numeral = true;
    if (numeral) {
        SkipAny(numbered, Closing);
        SkipAny(numbered, Separators);
        rest = numbered;
    } else if (opened && numbered.ends_with("】")) {
        rest = numbered.substr(0, numbered.size() - std::string_view("】").size());
    }
    for (std::string_view name : SectionNames)
        if (rest == name)
            return name;
    return "";
}

// F5: the sections a description must have, in the order named.
std::string MissingSections(const Document& document) {
    const FormalCheckInput& input = document.input;
    const BookPages* row = BookRow(input.analysis, DescriptionHeading);
    if (!row)
        return "";
    const Lines lines = BookLines(document, *row);
    std::vector<std::string_view> found;
    for (std::string_view line : lines)
        if (std::string_view heading = SectionHeadingOf(line); !heading.empty())
            found.push_back(heading);
    const auto has = [&](std::string_view name) {
        return std::find(found.begin(), found.end(), name) != found.end();
    };
    // A utility model names its summary after itself. An invention may cite
    // a utility model, but speaks of itself as "本发明".
    const auto mentions = [&](std::string_view words) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](std::string_view line) { return line.find(words) != std::string_view::npos; });
    };
    const bool utilityModel = !mentions("本发明") && mentions("本实用新型");
    struct Section {
        std::string_view name;
        bool present;
    };
    std::vector<Section> sections = {
        {"技术领域", has("技术领域")},
        {"背景技术", has("背景技术")},
        {utilityModel ? "实用新型内容" : "发明内容", has("发明内容") || has("实用新型内容")},
        {"具体实施方式", has("具体实施方式")},
    };
    if (BookRow(input.analysis, DrawingsHeading))
        sections.push_back({"附图说明", has("附图说明")});
    // A description in which not one heading reads as a line of its own has
    // them where this check cannot see them (in a table, as pictures, run
    // into the text): five lines would only be noise.
    if (std::none_of(sections.begin(), sections.end(), [](const Section& s) { return s.present; }))
        return "";
    std::string text;
    for (const Section& section : sections)
        if (!section.present)
            text += Finding("说明书缺少“" + std::string(section.name) + "”部分");
    return text;
}

} // namespace

std::string FormalCheckLines(const FormalCheckInput& input) {
    const Document document(input);
    return PagesNotA4(input) + BooksStartingInsideAPage(document) + AbstractTooLong(document) +
           AbstractDrawingPages(input) + ClaimFindings(input) + MissingSections(document);
}

} // namespace hexia
