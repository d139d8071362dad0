#include "split/claim_numbers.h"

#include <string>

#include "split/five_book_table.h"

namespace hexia {

namespace {

bool StartsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

// The digit at `pos` (ASCII or full-width) and its length in bytes, or -1.
int DigitAt(std::string_view text, std::size_t pos, std::size_t& length) {
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        length = 1;
        return text[pos] - '0';
    }
    // U+FF10 to U+FF19: EF BC 90 to EF BC 99.
    if (pos + 2 < text.size() && static_cast<unsigned char>(text[pos]) == 0xEF &&
        static_cast<unsigned char>(text[pos + 1]) == 0xBC) {
        const unsigned char last = static_cast<unsigned char>(text[pos + 2]);
        if (last >= 0x90 && last <= 0x99) {
            length = 3;
            return last - 0x90;
        }
    }
    return -1;
}

} // namespace

int LeadingClaimNumber(std::string_view line) {
    std::size_t pos = 0;
    for (;;) {
        if (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        else if (StartsWith(line, pos, "\u3000"))
            pos += 3;
        else
            break;
    }
    const int number = ReadClaimNumber(line, pos);
    if (number == 0)
        return 0;
    std::size_t length = 0;
    std::size_t separator = 0;
    for (std::string_view mark : {std::string_view("."), std::string_view("．"), std::string_view("、")})
        if (StartsWith(line, pos, mark))
            separator = mark.size();
    if (separator == 0 || DigitAt(line, pos + separator, length) >= 0)
        return 0;
    return number;
}

int ReadClaimNumber(std::string_view text, std::size_t& pos) {
    int number = 0;
    int digits = 0;
    std::size_t at = pos;
    std::size_t length = 0;
    for (int digit; (digit = DigitAt(text, at, length)) >= 0; at += length) {
        if (++digits > 4)
            return 0;
        number = number * 10 + digit;
    }
    if (number > 0)
        pos = at;
    return number;
}

bool EndsTheClaims(std::string_view line) {
    std::string bare(line);
    std::erase(bare, ' ');
    const BookInfo* book = FindBookByHeading(bare);
    return book && book->heading != ClaimsHeading;
}

int CountNumberedClaims(const std::vector<std::string_view>& lines) {
    int last = 0;
    for (std::string_view line : lines) {
        if (EndsTheClaims(line))
            break;
        if (LeadingClaimNumber(line) == last + 1)
            ++last;
    }
    return last;
}

bool ClaimNumbersRunFromOne(const std::vector<std::string_view>& lines) {
    int last = 0;
    for (std::string_view line : lines) {
        if (EndsTheClaims(line))
            break;
        const int number = LeadingClaimNumber(line);
        if (number == 0)
            continue;
        if (number != last + 1)
            return false;
        last = number;
    }
    return last > 0;
}

} // namespace hexia
