#include "components/pdf_engine/page_text.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <poppler/cpp/poppler-page.h>

#include "components/pdf_engine/look_alikes.h"
#include "util/text.h"

namespace hexia {
namespace {

// Two boxes share a line when their vertical extents overlap by at least this
// share of the smaller one.
constexpr double SameLineOverlap = 0.5;
// A gap wider than this share of the text height is a visible gap (poppler
// itself splits words at a tenth of the font size).
constexpr double SpaceGap = 0.1;
// Some producers (cairo among them) declare font ascents and descents far
// beyond the glyphs, so boxes of neighbouring lines overlap. Where a box holds
// ideographs their width gives the real size, and the box is cut down to this
// many ideograph widths around its centre.
constexpr double MaxHeightInIdeographs = 1.5;

bool IsIdeographic(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

struct Extent {
    double top;
    double bottom;
    double Height() const { return bottom - top; }
    double Centre() const { return (top + bottom) / 2; }
};

Extent EffectiveExtent(const TextBox& box) {
    Extent extent{box.top, box.bottom};
    if (box.ideographWidth > 0 && extent.Height() > MaxHeightInIdeographs * box.ideographWidth) {
        double half = MaxHeightInIdeographs * box.ideographWidth / 2;
        double centre = extent.Centre();
        extent = {centre - half, centre + half};
    }
    return extent;
}

struct Line {
    std::vector<const TextBox*> boxes;
    Extent reference; // extent of the tallest box so far
};

double Overlap(const Extent& a, const Extent& b) {
    return std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
}

// A gap wider than this many character widths separates two blocks of text
// on one baseline (a book name in the page header and a docket number at its
// right edge). Letter-spaced headings keep gaps of one to three widths, and
// the gaps between words, or between ideographs and Latin text, are far
// narrower.
constexpr double BlockGap = 4.0;
// Cells of one table column start within this many character widths of each
// other from row to row.
constexpr double ColumnTolerance = 0.3;
// A box starts a cell of the line next to it when it opens that line or
// stands at least this many character widths after the box before it.
constexpr double CellGap = 1.0;

// The width of one character in the box: its ideograph width, else its height.
double CharacterWidth(const TextBox& box) {
    return box.ideographWidth > 0 ? box.ideographWidth : EffectiveExtent(box).Height();
}

// The gap before box i of a sorted line, in character widths of the smaller
// of the two boxes; 0 for the first box.
double GapBefore(const std::vector<const TextBox*>& boxes, std::size_t i) {
    if (i == 0)
        return 0;
    double width = std::min(CharacterWidth(*boxes[i - 1]), CharacterWidth(*boxes[i]));
    return width > 0 ? (boxes[i]->left - boxes[i - 1]->right) / width : 0;
}

bool IsSingleCharacter(const std::string& text) {
    return !text.empty() && text.size() == Utf8CharLength(text, 0);
}

// Characters spread evenly over a wide line ("权   利   要   求   书" set with
// distributed alignment) are one heading, however wide the gaps.
bool IsEvenlySpread(const std::vector<const TextBox*>& boxes, const std::vector<double>& gaps) {
    if (boxes.size() < 3)
        return false;
    double smallest = gaps[1];
    double largest = gaps[1];
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        if (!IsSingleCharacter(boxes[i]->text) || !IsSingleCharacter(boxes[0]->text))
            return false;
        smallest = std::min(smallest, gaps[i]);
        largest = std::max(largest, gaps[i]);
    }
    return smallest > BlockGap && largest < 1.5 * smallest;
}

// Whether `line` has a box that starts a cell at the left edge of `box`.
bool HasCellAt(const Line& line, const std::vector<double>& gaps, const TextBox& box) {
    for (std::size_t i = 0; i < line.boxes.size(); ++i) {
        const TextBox& other = *line.boxes[i];
        double tolerance = ColumnTolerance * std::min(CharacterWidth(other), CharacterWidth(box));
        if (std::abs(other.left - box.left) <= tolerance && (i == 0 || gaps[i] >= CellGap))
            return true;
    }
    return false;
}

// Appends the boxes [first, last) of a sorted line as one line of text, with
// a space at each visible gap.
void JoinBoxes(const std::vector<const TextBox*>& boxes, std::size_t first, std::size_t last,
               std::vector<std::string>& texts) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) {
        if (i > first) {
            double height =
                std::min(EffectiveExtent(*boxes[i - 1]).Height(), EffectiveExtent(*boxes[i]).Height());
            if (boxes[i]->left - boxes[i - 1]->right > SpaceGap * height) {
                text += ' ';
            }
        }
        text += boxes[i]->text;
    }
    texts.push_back(std::move(text));
}

// Maps a box from page space into the reading frame of text with poppler's
// rotation `rotation` (0: left to right, 1: top to bottom, 2: upside down,
// 3: bottom to top).
void ToReadingFrame(TextBox& box, const poppler::rectf& r, int rotation) {
    double x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    switch (rotation) {
    case 1:
        box.left = y0, box.right = y1, box.top = -x1, box.bottom = -x0;
        break;
    case 2:
        box.left = -x1, box.right = -x0, box.top = -y1, box.bottom = -y0;
        break;
    case 3:
        box.left = -y1, box.right = -y0, box.top = x0, box.bottom = x1;
        break;
    default:
        box.left = x0, box.right = x1, box.top = y0, box.bottom = y1;
        break;
    }
}

} // namespace

std::vector<std::string> GroupTextLines(std::vector<TextBox> boxes) {
    std::vector<std::pair<Extent, const TextBox*>> ordered;
    ordered.reserve(boxes.size());
    for (const TextBox& box : boxes) {
        if (!box.text.empty()) {
            ordered.emplace_back(EffectiveExtent(box), &box);
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first.Centre() < b.first.Centre(); });

    std::vector<Line> lines;
    for (const auto& [extent, box] : ordered) {
        if (!lines.empty()) {
            Line& last = lines.back();
            double smaller = std::min(extent.Height(), last.reference.Height());
            if (Overlap(extent, last.reference) >= SameLineOverlap * smaller) {
                last.boxes.push_back(box);
                if (extent.Height() > last.reference.Height()) {
                    last.reference = extent;
                }
                continue;
            }
        }
        lines.push_back(Line{{box}, extent});
    }

    std::vector<std::vector<double>> gaps(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        std::vector<const TextBox*>& sorted = lines[l].boxes;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const TextBox* a, const TextBox* b) { return a->left < b->left; });
        gaps[l].resize(sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i)
            gaps[l][i] = GapBefore(sorted, i);
    }

    // Blocks that stand apart on one baseline go on lines of their own, left
    // to right, except where the gap is a column of a table: a cell of the
    // line above or below starts at the same place.
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const std::vector<const TextBox*>& sorted = lines[l].boxes;
        const bool spread = IsEvenlySpread(sorted, gaps[l]);
        std::size_t first = 0;
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            if (spread || gaps[l][i] <= BlockGap)
                continue;
            if ((l > 0 && HasCellAt(lines[l - 1], gaps[l - 1], *sorted[i])) ||
                (l + 1 < lines.size() && HasCellAt(lines[l + 1], gaps[l + 1], *sorted[i])))
                continue;
            JoinBoxes(sorted, first, i, texts);
            first = i;
        }
        JoinBoxes(sorted, first, sorted.size(), texts);
    }
    return texts;
}

std::string PageText(const poppler::page& page) {
    std::vector<poppler::text_box> words = page.text_list();

    // The page is read in the direction that most of its text runs.
    std::array<std::size_t, 4> charsByRotation{};
    for (const poppler::text_box& word : words) {
        charsByRotation[static_cast<std::size_t>(word.rotation()) & 3] += word.text().size();
    }
    int rotation = static_cast<int>(std::max_element(charsByRotation.begin(), charsByRotation.end()) -
                                    charsByRotation.begin());

    std::vector<TextBox> boxes;
    boxes.reserve(words.size());
    for (const poppler::text_box& word : words) {
        TextBox box;
        poppler::ustring utf16 = word.text();
        std::size_t ideographs = 0;
        std::size_t others = 0;
        for (std::size_t i = 0; i < utf16.size(); ++i) {
            char32_t c = utf16[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
                utf16[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
                ++i;
            }
            if (c < 0x20 || c == 0x7F) {
                continue; // no control characters inside a line
            }
            c = FoldLookAlike(c);
            IsIdeographic(c) ? ++ideographs : ++others;
            AppendUtf8(box.text, c);
        }
        ToReadingFrame(box, word.bbox(), rotation);
        if (ideographs > 0) {
            // Latin letters and digits are about half as wide as an ideograph.
            box.ideographWidth = (box.right - box.left) / (static_cast<double>(ideographs) + 0.5 * others);
        }
        boxes.push_back(std::move(box));
    }

    std::vector<std::string> lines = GroupTextLines(std::move(boxes));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += "\r\n";
        }
        text += lines[i];
    }
    return text;
}

} // namespace hexia
