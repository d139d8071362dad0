#include "split/claim_checks.h"

#include <algorithm>
#include <array>

#include "split/claim_numbers.h"
#include "util/text.h"

namespace hexia {

namespace {

// A range wider than this is a slip of the pen rather than a list of claims:
// only its ends are taken as cited.
constexpr int LongestRange = 200;

constexpr std::string_view ClaimWord = "权利要求";
constexpr std::array<std::string_view, 10> RangeMarks = {"-",  "－", "~", "～", "〜",
                                                         "至", "到", "—", "–",  "―"};
constexpr std::array<std::string_view, 9> ListMarks = {"或者", "以及", "或", "、", ",",
                                                       "，",   "和",   "及", "与"};

void SkipSpaces(std::string_view text, std::size_t& pos) {
    for (;;) {
        if (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        else if (text.substr(pos, 3) == "\u3000")
            pos += 3;
        else
            return;
    }
}

template <std::size_t N>
bool SkipMark(std::string_view text, std::size_t& pos, const std::array<std::string_view, N>& marks) {
    for (std::string_view mark : marks) {
        if (text.substr(pos, mark.size()) == mark) {
            pos += mark.size();
            return true;
        }
    }
    return false;
}

void Cite(std::vector<int>& cited, int number) {
    if (std::find(cited.begin(), cited.end(), number) == cited.end())
        cited.push_back(number);
}

} // namespace

std::vector<NumberedClaim> SplitNumberedClaims(const std::vector<std::string>& lines) {
    std::vector<NumberedClaim> claims;
    for (const std::string& line : lines) {
        if (EndsTheClaims(line))
            break;
        const int number = LeadingClaimNumber(line);
        if (number > 0 && (number == 1 || !claims.empty()))
            claims.push_back({number, {}});
        if (!claims.empty())
            claims.back().text += line;
    }
    return claims;
}

std::vector<int> CitedClaims(std::string_view text) {
    std::vector<int> cited;
    for (std::size_t found = FindText(text, ClaimWord); found != std::string_view::npos;
         found = FindText(text, ClaimWord, found + ClaimWord.size())) {
        std::size_t pos = found + ClaimWord.size();
        SkipSpaces(text, pos);
        int last = ReadClaimNumber(text, pos);
        if (last == 0)
            continue; // "权利要求书", "上述权利要求中任一项"
        Cite(cited, last);
        for (;;) {
            std::size_t next = pos;
            SkipSpaces(text, next);
            const bool range = SkipMark(text, next, RangeMarks);
            if (!range && !SkipMark(text, next, ListMarks))
                break;
            SkipSpaces(text, next);
            if (text.substr(next, ClaimWord.size()) == ClaimWord) {
                next += ClaimWord.size(); // "权利要求1或权利要求2"
                SkipSpaces(text, next);
            }
            const int number = ReadClaimNumber(text, next);
            if (number == 0)
                break;
            if (range && number > last && number - last <= LongestRange) {
                for (int n = last + 1; n <= number; ++n)
                    Cite(cited, n);
            } else {
                Cite(cited, number);
            }
            last = number;
            pos = next;
        }
    }
    return cited;
}

std::vector<NumberBreak> ClaimNumberBreaks(const std::vector<NumberedClaim>& claims) {
    std::vector<NumberBreak> breaks;
    for (std::size_t i = 1; i < claims.size(); ++i)
        if (claims[i].number != claims[i - 1].number + 1)
            breaks.push_back({claims[i - 1].number, claims[i].number});
    return breaks;
}

std::vector<LaterCitation> CitationsOfLaterClaims(const std::vector<NumberedClaim>& claims) {
    std::vector<LaterCitation> citations;
    for (const NumberedClaim& claim : claims)
        for (int cited : CitedClaims(claim.text))
            if (cited >= claim.number)
                citations.push_back({claim.number, cited});
    return citations;
}

} // namespace hexia
