// C++ source read as tokens, enough to find its string literals and what
// joins them: comments are skipped, character literals are values, adjacent
// string literals are one, and a literal's escapes are decoded to UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia::docs {

struct Token {
    enum class Kind { Literal, Word, Number, Punct } kind;
    std::string text; // a literal's value, decoded
    int line = 0;
};

std::vector<Token> Tokenize(std::string_view source);

} // namespace hexia::docs
