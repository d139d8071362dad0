#include "split/word_book_starts.h"

#include <algorithm>
#include <array>

#include "components/office/xml_nodes.h"
#include "split/five_book_table.h"
#include "util/text.h"

namespace hexia {

namespace {

using office::LocalName;
using office::NextInOrder;

pugi::xml_node Child(const pugi::xml_node& node, std::string_view localName) {
    return office::ChildNamed(node, localName);
}

std::string_view Attribute(const pugi::xml_node& node, std::string_view localName) {
    return office::AttributeValue(node, localName);
}

// Subtrees that hold nothing of the text that is laid out in the body's flow.
bool HoldsNoBodyText(std::string_view name) {
    static constexpr std::array<std::string_view, 9> names = {"del",       "moveFrom",     "delText",
                                                              "instrText", "delInstrText", "txbxContent",
                                                              "fldData",   "Fallback",     "sectPr"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool IsOn(const pugi::xml_node& toggle) {
    if (!toggle)
        return false;
    const std::string_view value = Attribute(toggle, "val");
    return value.empty() || (value != "0" && value != "false" && value != "off");
}

struct BreakScan {
    bool leadingPageBreak = false;
    bool pageBreakAfterText = false;
    bool hasDrawing = false;
};

BreakScan ScanBreaks(const pugi::xml_node& block) {
    BreakScan scan;
    bool seenText = false;
    for (pugi::xml_node node = block.first_child(); node;) {
        const std::string_view name = LocalName(node);
        if (node.type() != pugi::node_element) {
            node = NextInOrder(node, block);
            continue;
        }
        if (HoldsNoBodyText(name)) {
            node = NextInOrder(node, block, true);
            continue;
        }
        if (name == "t" && *node.text().get() != '\0') {
            seenText = true;
            scan.pageBreakAfterText = false;
        } else if (name == "br" && Attribute(node, "type") == "page") {
            if (!seenText)
                scan.leadingPageBreak = true;
            else
                scan.pageBreakAfterText = true;
        } else if (name == "pageBreakBefore" && !seenText && IsOn(node)) {
            scan.leadingPageBreak = true;
        } else if (name == "drawing" || name == "pict" || name == "object") {
            scan.hasDrawing = true;
        }
        node = NextInOrder(node, block);
    }
    return scan;
}

// True when the section that `properties` ends starts on a new page.
bool StartsOnNewPage(const pugi::xml_node& properties) {
    const std::string_view type = Attribute(Child(properties, "type"), "val");
    return type != "continuous" && type != "nextColumn";
}

// The first characters of a page's body text: its running heads (book names,
// docket and page numbers among its first three lines) left out.
std::string PageBodyStart(std::string_view pageText) {
    std::string start;
    const std::vector<std::string> lines = SplitText(pageText, "\r\n");
    for (std::size_t i = 0; i < lines.size() && start.size() < 96; ++i) {
        const std::string line = WithoutSpaces(lines[i]);
        if (i < 3 && (FindBookByHeading(line) || !BookNamedBy(line).empty() || IsHeaderOrFooterText(line)))
            continue;
        start += line;
    }
    return start;
}

// The first `count` characters of `text`.
std::string_view Leading(std::string_view text, std::size_t count) {
    std::size_t end = 0;
    for (std::size_t n = 0; n < count && end < text.size(); ++n)
        end += Utf8CharLength(text, end);
    return text.substr(0, end);
}

// How many bytes of numbering ("1.", "[0001]", "（1）") may stand before a
// paragraph's text on the page, where the paragraph's own text has none.
constexpr std::size_t NumberingRoom = 24;

} // namespace

std::string WithoutSpaces(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8CharLength(text, i);
        const std::string_view c = text.substr(i, length);
        const bool space = (length == 1 && (c[0] == ' ' || c[0] == '\t' || c[0] == '\r' || c[0] == '\n' ||
                                            c[0] == '\v' || c[0] == '\f')) ||
                           c == "\u3000" || c == "\u00a0";
        if (!space)
            compact.append(c);
        i += length;
    }
    return compact;
}

std::string CompactText(const pugi::xml_node& root) {
    std::string text;
    for (pugi::xml_node node = root.first_child(); node;) {
        if (node.type() == pugi::node_element && HoldsNoBodyText(LocalName(node))) {
            node = NextInOrder(node, root, true);
            continue;
        }
        if (node.type() == pugi::node_element && LocalName(node) == "t")
            text += node.text().get();
        node = NextInOrder(node, root);
    }
    return WithoutSpaces(text);
}

std::string_view BookNamedBy(std::string_view compactHeaderText) {
    // Longest first: "说明书" is part of "说明书附图" and "说明书摘要".
    static constexpr std::array<std::string_view, 5> headings = {"权利要求书", "说明书附图", "说明书摘要",
                                                                 "摘要附图", "说明书"};
    for (const std::string_view heading : headings)
        if (FindText(compactHeaderText, heading) != std::string_view::npos)
            return heading;
    return {};
}

DocumentBody ReadDocumentBody(const pugi::xml_node& body) {
    DocumentBody document;
    std::vector<bool> breakAfterText;
    for (const pugi::xml_node child : body.children()) {
        if (child.type() != pugi::node_element || LocalName(child) == "sectPr")
            continue;
        BodyBlock block;
        block.node = child;
        block.paragraph = LocalName(child) == "p";
        block.text = CompactText(child);
        const pugi::xml_node properties =
            block.paragraph ? Child(Child(child, "pPr"), "sectPr") : pugi::xml_node();
        block.endsSection = static_cast<bool>(properties);
        const BreakScan scan = ScanBreaks(child);
        block.leadingPageBreak = scan.leadingPageBreak;
        block.startsPage = scan.leadingPageBreak;
        block.hasDrawing = scan.hasDrawing;
        block.section = static_cast<int>(document.sectionProperties.size());
        document.blocks.push_back(std::move(block));
        breakAfterText.push_back(scan.pageBreakAfterText);
        if (properties)
            document.sectionProperties.push_back(properties);
    }
    document.sectionProperties.push_back(Child(body, "sectPr"));
    // The first block starts the first page; a block starts a page after a
    // page break that ends the block before,
    // or after a section break into a section that starts on a new page.
    if (!document.blocks.empty())
        document.blocks.front().startsPage = true;
    for (std::size_t i = 1; i < document.blocks.size(); ++i) {
        const BodyBlock& before = document.blocks[i - 1];
        if (breakAfterText[i - 1] ||
            (before.endsSection &&
             StartsOnNewPage(document.sectionProperties[static_cast<std::size_t>(before.section) + 1])))
            document.blocks[i].startsPage = true;
    }
    return document;
}

namespace {

// Moves a start back over the textless blocks before it (blank lines,
// pictures) to the page break that opens their page; stays where it is when
// text comes first.
int StartOfPage(const DocumentBody& body, int block, int from) {
    for (int k = block; k >= from; --k) {
        if (body.blocks[static_cast<std::size_t>(k)].startsPage)
            return k;
        if (k == from || !body.blocks[static_cast<std::size_t>(k - 1)].text.empty())
            break;
    }
    return block;
}

// The text of the blocks from `block` on to the next page break, book names
// left out, as far as it takes to tell pages apart.
std::string TextFrom(const DocumentBody& body, std::size_t block) {
    std::string text;
    for (std::size_t j = block; j < body.blocks.size() && text.size() < 64; ++j)
        if (j > block && body.blocks[j].startsPage)
            break;
        else if (!FindBookByHeading(body.blocks[j].text))
            text += body.blocks[j].text;
    return text;
}

// Whether `text` begins the page's body text; numbering that Word adds may
// stand before it on the page.
bool BeginsThePage(std::string_view pageStart, std::string_view text) {
    if (pageStart.empty() || text.empty())
        return false;
    const std::size_t at = FindText(pageStart, Leading(text, 8));
    return at != std::string_view::npos && at <= NumberingRoom;
}

// The paragraph that is the book's name, where its page starts: at a page or
// section break, or where the page's text goes on as the text after it (a
// cover listing the books by name is passed over). The first such paragraph
// when none is borne out by the page.
int HeadingParagraph(const DocumentBody& body, std::string_view bookName, std::string_view pageStart,
                     int from) {
    int first = -1;
    for (std::size_t i = static_cast<std::size_t>(from); i < body.blocks.size(); ++i) {
        if (!body.blocks[i].paragraph || body.blocks[i].text != bookName)
            continue;
        const int start = StartOfPage(body, static_cast<int>(i), from);
        if (body.blocks[static_cast<std::size_t>(start)].startsPage ||
            BeginsThePage(pageStart, TextFrom(body, i)))
            return start;
        if (first < 0)
            first = start;
    }
    return first;
}

int SectionNamingTheBook(const DocumentBody& body, const std::vector<std::string>& sectionHeaders,
                         std::string_view bookName, int from) {
    const auto names = [&](int section) {
        return section >= 0 && static_cast<std::size_t>(section) < sectionHeaders.size() &&
               BookNamedBy(sectionHeaders[static_cast<std::size_t>(section)]) == bookName;
    };
    for (std::size_t i = static_cast<std::size_t>(from); i < body.blocks.size(); ++i) {
        const int section = body.blocks[i].section;
        const bool firstOfSection = i == 0 || body.blocks[i - 1].section != section;
        if (firstOfSection && names(section) && !names(section - 1))
            return static_cast<int>(i);
    }
    return -1;
}

// The first block after a page or section break whose text begins the page's
// body text (numbering that Word adds may stand before it on the page). Blocks
// that only name a book (a heading in a table cell, say) are passed over, as
// the page's text leaves book names out.
BookStart BlockBeginningThePage(const DocumentBody& body, std::string_view pageStart, int from) {
    if (pageStart.empty())
        return {-1, StartFailure::NotFound};
    for (std::size_t i = static_cast<std::size_t>(from); i < body.blocks.size(); ++i)
        if (body.blocks[i].startsPage && BeginsThePage(pageStart, TextFrom(body, i)))
            return {static_cast<int>(i), StartFailure::None};
    // The page's text inside a paragraph: the page began there only because
    // the text flowed on to it.
    const std::string_view pageHead = Leading(pageStart, 8);
    for (std::size_t i = static_cast<std::size_t>(from); i < body.blocks.size(); ++i) {
        const std::size_t at = FindText(body.blocks[i].text, pageHead);
        if (at != std::string_view::npos && at > 0)
            return {-1, StartFailure::MidParagraph};
    }
    return {-1, StartFailure::NotFound};
}

} // namespace

std::vector<BookStart> FindBookStarts(const DocumentBody& body,
                                      const std::vector<std::string>& sectionHeaders,
                                      const std::vector<BookPages>& books,
                                      const std::vector<std::string>& pageTexts) {
    std::vector<BookStart> starts;
    int from = 0;
    for (const BookPages& book : books) {
        BookStart start;
        const bool pageKnown = !book.pages.empty() && book.pages.front() >= 1 &&
                               static_cast<std::size_t>(book.pages.front()) <= pageTexts.size();
        const std::string pageStart =
            pageKnown ? PageBodyStart(pageTexts[static_cast<std::size_t>(book.pages.front() - 1)])
                      : std::string();
        const int heading = HeadingParagraph(body, book.bookName, pageStart, from);
        const int section = SectionNamingTheBook(body, sectionHeaders, book.bookName, from);
        if (heading >= 0 || section >= 0) {
            const int first = heading < 0 ? section : section < 0 ? heading : std::min(heading, section);
            start.block = StartOfPage(body, first, from);
        } else {
            start = BlockBeginningThePage(body, pageStart, from);
        }
        if (start.block >= 0)
            from = start.block + 1;
        starts.push_back(start);
    }
    return starts;
}

} // namespace hexia
