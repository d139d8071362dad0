// Claims counted by their numbers: "1." "2、" "3．" at the start of a
// paragraph or line, running 1, 2, 3 … in order.
#pragma once

#include <string_view>
#include <vector>

namespace hexia {

// The number of a claim that `line` starts with ("12." gives 12), after any
// leading white space; 0 when it starts none. A number must be followed by
// ".", "．" or "、" and that by no digit, so "2.5mm" carried over to a new
// line, "(1)", "步骤1" and "1所述" are no claims.
int LeadingClaimNumber(std::string_view line);

// The number of at most four digits (ASCII or full-width) at `pos`, which is
// then moved past it; 0, with `pos` unmoved, when no such number stands there.
int ReadClaimNumber(std::string_view text, std::size_t& pos);

// Whether `line`, ASCII spaces removed, is the heading of a book other than
// the claims: where the claims have ended.
bool EndsTheClaims(std::string_view line);

// The last number of the run 1, 2, 3 … among the claim numbers that the
// lines start with, in order; 0 when claim 1 is not among them. The run ends
// at a line that is the heading of another book, where the claims have ended.
int CountNumberedClaims(const std::vector<std::string_view>& lines);

// Whether the claim numbers that the lines start with, up to the heading of
// another book, are 1, 2, 3 … and nothing else: no gap, no repeat, no claim 1
// missing. False when no line starts with one.
bool ClaimNumbersRunFromOne(const std::vector<std::string_view>& lines);

} // namespace hexia
