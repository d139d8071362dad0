#include "docs/source_tokens.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

namespace hexia::docs {

namespace {

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

unsigned ReadDigits(std::string_view s, std::size_t& pos, int base, std::size_t most) {
    unsigned value = 0;
    for (std::size_t n = 0; n < most && pos < s.size(); ++n, ++pos) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[pos])));
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 99;
        if (digit >= base)
            break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    }
    return value;
}

// A literal's value from after its opening quote; `pos` ends after the closing one.
std::string ReadQuoted(std::string_view s, std::size_t& pos, int& line) {
    std::string text;
    while (pos < s.size() && s[pos] != '"') {
        if (s[pos] == '\n')
            ++line;
        if (s[pos] != '\\' || pos + 1 >= s.size()) {
            text += s[pos++];
            continue;
        }
        const char e = s[pos + 1];
        pos += 2;
        switch (e) {
        case 'n':
            text += '\n';
            break;
        case 'r':
            text += '\r';
            break;
        case 't':
            text += '\t';
            break;
        case 'a':
            text += '\a';
            break;
        case 'b':
            text += '\b';
            break;
        case 'f':
            text += '\f';
            break;
        case 'v':
            text += '\v';
            break;
        case 'x':
            text += static_cast<char>(ReadDigits(s, pos, 16, 8));
            break;
        case 'u':
            AppendUtf8(text, ReadDigits(s, pos, 16, 4));
            break;
        case 'U':
            AppendUtf8(text, ReadDigits(s, pos, 16, 8));
            break;
        default:
            if (e >= '0' && e <= '7') {
                --pos;
                text += static_cast<char>(ReadDigits(s, pos, 8, 3));
            } else {
                text += e; // \\ \" \' \?
            }
        }
    }
    ++pos;
    return text;
}

// R"delimiter(...)delimiter", from after the opening quote.
std::string ReadRaw(std::string_view s, std::size_t& pos, int& line) {
    const std::size_t open = s.find('(', pos);
    if (open == std::string_view::npos) {
        pos = s.size();
        return {};
    }
    const std::string closing = ")" + std::string(s.substr(pos, open - pos)) + "\"";
    const std::size_t end = std::min(s.find(closing, open), s.size());
    std::string text(s.substr(open + 1, end - open - 1));
    line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    pos = std::min(end + closing.size(), s.size());
    return text;
}

bool IsWordStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

std::vector<Token> Tokenize(std::string_view s) {
    static constexpr std::array<std::string_view, 18> TwoCharPuncts = {
        "::", "->", "<<", ">>", "==", "!=", "<=", ">=", "&&",
        "||", "+=", "-=", "++", "--", "*=", "/=", "|=", "&="};
    std::vector<Token> tokens;
    int line = 1;
    std::size_t pos = 0;
    const auto literal = [&](bool raw) {
        const int start = line;
        std::string text = raw ? ReadRaw(s, pos, line) : ReadQuoted(s, pos, line);
        // Adjacent literals are one.
        if (!tokens.empty() && tokens.back().kind == Token::Kind::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({Token::Kind::Literal, std::move(text), start});
    };
    while (pos < s.size()) {
        const char c = s[pos];
        if (c == '\n') {
            ++line;
            ++pos;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++pos;
        } else if (s.substr(pos, 2) == "//") {
            pos = std::min(s.find('\n', pos), s.size());
        } else if (s.substr(pos, 2) == "/*") {
            const std::size_t end = std::min(s.find("*/", pos + 2), s.size());
            line += static_cast<int>(std::count(s.begin() + static_cast<std::ptrdiff_t>(pos),
                                                s.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
            pos = std::min(end + 2, s.size());
        } else if (IsWordStart(c)) {
            const std::size_t start = pos;
            while (pos < s.size() && IsWordChar(s[pos]))
                ++pos;
            const std::string word(s.substr(start, pos - start));
            static const std::set<std::string> Prefixes = {"u8", "u", "U", "L", "R", "u8R", "uR", "UR", "LR"};
            if (pos < s.size() && s[pos] == '"' && Prefixes.contains(word)) {
                ++pos;
                literal(word.back() == 'R');
            } else {
                tokens.push_back({Token::Kind::Word, word, line});
            }
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            const std::size_t start = pos;
            while (pos < s.size() && (IsWordChar(s[pos]) || s[pos] == '.' || s[pos] == '\''))
                ++pos;
            tokens.push_back({Token::Kind::Number, std::string(s.substr(start, pos - start)), line});
        } else if (c == '"') {
            ++pos;
            literal(false);
        } else if (c == '\'') {
            // A character is a value like a number: '"' opens no literal.
            const std::size_t start = pos++;
            while (pos < s.size() && s[pos] != '\'')
                pos += s[pos] == '\\' ? 2 : 1;
            ++pos;
            tokens.push_back({Token::Kind::Number, std::string(s.substr(start, pos - start)), line});
        } else {
            std::string_view punct = s.substr(pos, 1);
            for (std::string_view two : TwoCharPuncts)
                if (s.substr(pos, 2) == two)
                    punct = two;
            pos += punct.size();
            tokens.push_back({Token::Kind::Punct, std::string(punct), line});
        }
    }
    return tokens;
}

} // namespace hexia::docs
