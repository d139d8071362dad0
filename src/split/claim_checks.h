// The claims' numbering and citations as an examiner reads them: numbers run
// 1, 2, 3 … without gap or repeat, and a dependent claim cites only claims
// before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia {

// One claim: its number and its text, its lines joined without a break (a
// reference such as "权利要求1" may be broken over two lines of a page).
struct NumberedClaim {
    int number = 0;
    std::string text;
};

// The claims that the lines hold, from the line of claim 1 on: every line
// that starts with a claim number (by the rules of the numbered count)
// starts a claim. Ends, like the count, at the heading of another book.
// Empty when claim 1 is not found.
std::vector<NumberedClaim> SplitNumberedClaims(const std::vector<std::string>& lines);

// The claim numbers cited in `text` after "权利要求", in order of first
// citation, each once. "权利要求1或2" and "权利要求1、2" cite 1 and 2;
// "权利要求1-3" (also with "~", "至" or "到") cites 1, 2 and 3.
std::vector<int> CitedClaims(std::string_view text);

struct NumberBreak {
    int before = 0; // the last number in order
    int after = 0;  // the number that follows it
};

// Where the claims' numbers do not run on by one: a gap or a repeat.
std::vector<NumberBreak> ClaimNumberBreaks(const std::vector<NumberedClaim>& claims);

struct LaterCitation {
    int claim = 0;
    int cited = 0; // the claim itself or a later one
};

// Citations of the citing claim itself or of a later claim, by claim, then
// in the order cited.
std::vector<LaterCitation> CitationsOfLaterClaims(const std::vector<NumberedClaim>& claims);

} // namespace hexia
