#include "docs/log_line_harvest.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

#include "docs/source_tokens.h"

namespace hexia::docs {

namespace {

// The header line of each file starts with the dashes.
constexpr std::array<std::string_view, 4> Markers = {"××××", "！！！！", "√√√√", "--------"};

// ---- groups ------------------------------------------------------------------------------------

// A token, or a bracketed group of nodes ('(', '[' or '{').
struct Node {
    const Token* token = nullptr;
    char open = 0;
    std::vector<Node> children;
    int line = 0;

    bool Is(Token::Kind kind, std::string_view text = {}) const {
        return token && token->kind == kind && (text.empty() || token->text == text);
    }
    bool IsPunct(std::string_view text) const { return Is(Token::Kind::Punct, text); }
    bool IsWord(std::string_view text = {}) const { return Is(Token::Kind::Word, text); }
};

std::vector<Node> ParseGroup(const std::vector<Token>& tokens, std::size_t& pos, char close) {
    std::vector<Node> nodes;
    while (pos < tokens.size()) {
        const Token& token = tokens[pos++];
        if (token.kind == Token::Kind::Punct && token.text.size() == 1) {
            const char c = token.text[0];
            if (c == '(' || c == '[' || c == '{') {
                Node group;
                group.open = c;
                group.line = token.line;
                group.children = ParseGroup(tokens, pos, c == '(' ? ')' : c == '[' ? ']' : '}');
                nodes.push_back(std::move(group));
                continue;
            }
            // A closer ends its group; a stray one (in a macro, say) is dropped.
            if (c == ')' || c == ']' || c == '}') {
                if (close != 0)
                    return nodes;
                continue;
            }
        }
        nodes.push_back({&token, 0, {}, token.line});
    }
    return nodes;
}

// ---- chains ------------------------------------------------------------------------------------

struct Piece {
    bool hole = false;
    std::string text;     // of a fixed piece
    std::string bareWord; // of a hole that is one name
};

struct Chain {
    std::vector<Piece> pieces;
    std::string where;
    std::string callee; // the function whose argument it is, or ""
    int argument = 0;
};

struct Wrapper {
    std::vector<Piece> before, after;
};

struct Harvest {
    std::vector<Chain> chains;
    std::map<std::string, std::vector<Piece>> constants;
    std::map<std::string, Wrapper> wrappers;
};

struct Function {
    std::string name;
    std::set<std::string> parameters;
};

const std::set<std::string>& Keywords() {
    static const std::set<std::string> keywords = {
        "return",   "case",      "throw",    "else",     "do",       "co_return", "co_yield",
        "const",    "constexpr", "static",   "inline",   "if",       "for",       "while",
        "switch",   "catch",     "new",      "delete",   "auto",     "using",     "namespace",
        "typename", "struct",    "class",    "enum",     "goto",     "sizeof",    "public",
        "private",  "protected", "template", "operator", "override", "noexcept",  "final"};
    return keywords;
}

bool IsOperandNode(const Node& node) {
    if (node.open != 0)
        return node.open == '(' || node.open == '[';
    if (node.IsWord())
        return !Keywords().contains(node.token->text);
    return node.Is(Token::Kind::Literal) || node.Is(Token::Kind::Number) || node.IsPunct("::") ||
           node.IsPunct(".") || node.IsPunct("->");
}

bool HasMarker(std::string_view text) {
    return std::any_of(Markers.begin(), Markers.end(),
                       [&](std::string_view marker) { return text.find(marker) != std::string_view::npos; });
}

Piece OperandPiece(const std::vector<Node>& operand) {
    if (operand.size() == 1 && operand[0].Is(Token::Kind::Literal))
        return {false, operand[0].token->text, {}};
    // std::string("…") and std::string_view("…") are the literal.
    if (operand.size() >= 2 && operand.back().open == '(' && operand.back().children.size() == 1 &&
        operand.back().children[0].Is(Token::Kind::Literal)) {
        const Node& type = operand[operand.size() - 2];
        if (type.IsWord("string") || type.IsWord("string_view"))
            return {false, operand.back().children[0].token->text, {}};
    }
    Piece hole{true, {}, {}};
    if (operand.size() == 1 && operand[0].IsWord())
        hole.bareWord = operand[0].token->text;
    return hole;
}

bool StatementHasWord(const std::vector<Node>& nodes, std::size_t end, std::string_view word) {
    for (std::size_t i = end; i-- > 0;) {
        if (nodes[i].IsPunct(";") || nodes[i].open == '{')
            return false;
        if (nodes[i].IsWord(word))
            return true;
    }
    return false;
}

// The function whose body a '{' group at `index` is: name ( parameters ) [const …] { … }.
std::optional<Function> FunctionOfBody(const std::vector<Node>& nodes, std::size_t index) {
    std::size_t i = index;
    while (i > 0 && (nodes[i - 1].IsWord("const") || nodes[i - 1].IsWord("noexcept") ||
                     nodes[i - 1].IsWord("override") || nodes[i - 1].IsWord("final")))
        --i;
    if (i < 2 || nodes[i - 1].open != '(' || !nodes[i - 2].IsWord() ||
        Keywords().contains(nodes[i - 2].token->text))
        return std::nullopt;
    Function function{nodes[i - 2].token->text, {}};
    const std::vector<Node>& parameters = nodes[i - 1].children;
    for (std::size_t p = 0; p < parameters.size(); ++p)
        if (parameters[p].IsWord() &&
            (p + 1 == parameters.size() || parameters[p + 1].IsPunct(",") || parameters[p + 1].IsPunct("=")))
            function.parameters.insert(parameters[p].token->text);
    return function;
}

void HarvestLevel(const std::vector<Node>& nodes, const std::string& callee, const Function* function,
                  const std::string& file, Harvest& harvest) {
    int argument = 0;
    for (std::size_t i = 0; i < nodes.size();) {
        if (!IsOperandNode(nodes[i])) {
            if (nodes[i].IsPunct(","))
                ++argument;
            ++i;
            continue;
        }
        const std::size_t start = i;
        Chain chain;
        chain.where = file + ":" + std::to_string(nodes[i].line);
        chain.callee = callee;
        chain.argument = argument;
        for (;;) {
            const std::size_t operandStart = i;
            while (i < nodes.size() && IsOperandNode(nodes[i]))
                ++i;
            chain.pieces.push_back(OperandPiece({nodes.begin() + static_cast<std::ptrdiff_t>(operandStart),
                                                 nodes.begin() + static_cast<std::ptrdiff_t>(i)}));
            if (i + 1 < nodes.size() && nodes[i].IsPunct("+") && IsOperandNode(nodes[i + 1])) {
                ++i;
                continue;
            }
            break;
        }
        const bool fixedText = std::any_of(chain.pieces.begin(), chain.pieces.end(),
                                           [](const Piece& piece) { return !piece.hole; });
        // NAME = chain in a constexpr declaration.
        if (fixedText && start >= 2 && nodes[start - 1].IsPunct("=") && nodes[start - 2].IsWord() &&
            StatementHasWord(nodes, start, "constexpr"))
            harvest.constants[nodes[start - 2].token->text] = chain.pieces;
        // return "…marker…" + parameter + "…": a wrapper of its parameter.
        if (function && start >= 1 && nodes[start - 1].IsWord("return")) {
            bool marked = false;
            for (const Piece& piece : chain.pieces)
                marked = marked || (!piece.hole && HasMarker(piece.text));
            const auto parameter =
                std::find_if(chain.pieces.begin(), chain.pieces.end(), [&](const Piece& p) {
                    return p.hole && function->parameters.contains(p.bareWord);
                });
            if (marked && parameter != chain.pieces.end())
                harvest.wrappers[function->name] = {{chain.pieces.begin(), parameter},
                                                    {parameter + 1, chain.pieces.end()}};
        }
        harvest.chains.push_back(std::move(chain));
    }
    // Inside the groups.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.open == '(') {
            const std::string name =
                i > 0 && nodes[i - 1].IsWord() ? nodes[i - 1].token->text : std::string();
            // std::string("…") is a piece of the chain around it, taken there.
            const bool literalOnly = node.children.size() == 1 && node.children[0].Is(Token::Kind::Literal);
            if (literalOnly && (name == "string" || name == "string_view"))
                continue;
            HarvestLevel(node.children, name, function, file, harvest);
        } else if (node.open == '{') {
            const std::optional<Function> own = FunctionOfBody(nodes, i);
            HarvestLevel(node.children, "", own ? &*own : function, file, harvest);
        } else if (node.open == '[') {
            HarvestLevel(node.children, "", function, file, harvest);
        }
    }
}

void HarvestFile(const SourceFile& file, Harvest& harvest) {
    const std::vector<Token> tokens = Tokenize(file.text);
    std::size_t pos = 0;
    const std::vector<Node> nodes = ParseGroup(tokens, pos, 0);
    HarvestLevel(nodes, "", nullptr, file.name, harvest);
}

// ---- lines -------------------------------------------------------------------------------------

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Runs of ASCII blank space as one space.
std::string Squeezed(std::string_view text) {
    std::string squeezed;
    for (const char c : text) {
        if (!IsBlank(c))
            squeezed += c;
        else if (squeezed.empty() || squeezed.back() != ' ')
            squeezed += ' ';
    }
    return squeezed;
}

// A line written as a format ("文档“%s”") has its values spliced in at run
// time: each placeholder is a hole like a value joined with +.
std::vector<Piece> WithPlaceholdersAsHoles(const std::vector<Piece>& pieces) {
    std::vector<Piece> split;
    for (const Piece& piece : pieces) {
        if (piece.hole) {
            split.push_back(piece);
            continue;
        }
        std::size_t start = 0;
        for (std::size_t at = piece.text.find('%'); at != std::string::npos;
             at = piece.text.find('%', at + 1)) {
            if (at + 1 < piece.text.size() && (piece.text[at + 1] == 's' || piece.text[at + 1] == 'd')) {
                Piece text = piece;
                text.text = piece.text.substr(start, at - start);
                split.push_back(text);
                split.push_back(Piece{true, "", ""});
                start = at + 2;
            }
        }
        Piece rest = piece;
        rest.text = piece.text.substr(start);
        split.push_back(rest);
    }
    return split;
}

std::vector<LogLinePattern> LinesOf(const std::vector<Piece>& pieces, const std::string& where) {
    std::vector<LogLinePattern> lines;
    LogLinePattern current;
    bool hole = false; // a hole since the last fixed text of the current line
    const auto finish = [&] {
        current.holeAfter = hole;
        // Blank space at the line's ends is no part of it.
        if (!current.texts.empty() && !current.holeBefore) {
            std::string& first = current.texts.front();
            first.erase(0, std::min(first.size(), first.find_first_not_of(" \t\r\v\f")));
        }
        if (!current.texts.empty() && !current.holeAfter) {
            std::string& last = current.texts.back();
            last.erase(last.find_last_not_of(" \t\r\v\f") + 1);
        }
        std::erase_if(current.texts, [](const std::string& text) { return text.empty(); });
        const bool fixedText =
            std::any_of(current.texts.begin(), current.texts.end(), [](const std::string& t) {
                return t.find_first_not_of(" \t\r\v\f") != std::string::npos;
            });
        if (fixedText) {
            current.where = where;
            lines.push_back(current);
        }
        current = {};
        hole = false;
    };
    for (const Piece& piece : WithPlaceholdersAsHoles(pieces)) {
        if (piece.hole) {
            if (current.texts.empty())
                current.holeBefore = true;
            hole = true;
            continue;
        }
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = piece.text.find('\n', start);
            std::string part = piece.text.substr(start, end == std::string::npos ? end : end - start);
            std::erase(part, '\r');
            if (!part.empty()) {
                if (hole || current.texts.empty())
                    current.texts.push_back(part);
                else
                    current.texts.back() += part;
                hole = false;
            }
            if (end == std::string::npos)
                break;
            finish();
            start = end + 1;
        }
    }
    finish();
    return lines;
}

bool IsMarked(const LogLinePattern& line) {
    const auto starts = [](std::string_view text) {
        return std::any_of(Markers.begin(), Markers.end(),
                           [&](std::string_view m) { return text.starts_with(m); });
    };
    const auto ends = [](std::string_view text) {
        return std::any_of(Markers.begin(), Markers.end(),
                           [&](std::string_view m) { return text.ends_with(m); });
    };
    return (!line.holeBefore && starts(line.texts.front())) || (!line.holeAfter && ends(line.texts.back()));
}

std::vector<Piece> Joined(std::vector<Piece> first, const std::vector<Piece>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

std::string LogLinePattern::Shown() const {
    std::string shown = holeBefore ? "…" : "";
    for (std::size_t i = 0; i < texts.size(); ++i)
        shown += (i > 0 ? "…" : "") + texts[i];
    return shown + (holeAfter ? "…" : "");
}

bool LogLinePattern::MatchesWithin(std::string_view line) const {
    const std::string text = Squeezed(line);
    std::size_t pos = 0;
    for (const std::string& fixed : texts) {
        const std::size_t found = text.find(Squeezed(fixed), pos);
        if (found == std::string::npos)
            return false;
        pos = found + Squeezed(fixed).size();
    }
    return true;
}

std::vector<LogLinePattern> HarvestLogLines(const std::vector<SourceFile>& files) {
    Harvest harvest;
    for (const SourceFile& file : files)
        HarvestFile(file, harvest);

    std::vector<LogLinePattern> found;
    const auto take = [&](const std::vector<Piece>& pieces, const std::string& where, bool whole) {
        const std::vector<LogLinePattern> lines = LinesOf(pieces, where);
        if (whole || std::any_of(lines.begin(), lines.end(), IsMarked))
            found.insert(found.end(), lines.begin(), lines.end());
    };
    for (const Chain& chain : harvest.chains) {
        take(chain.pieces, chain.where, false);
        if (chain.callee == "AppendToLog") {
            std::vector<Piece> resolved;
            for (const Piece& piece : chain.pieces) {
                const auto constant = harvest.constants.find(piece.bareWord);
                if (piece.hole && constant != harvest.constants.end())
                    resolved.insert(resolved.end(), constant->second.begin(), constant->second.end());
                else
                    resolved.push_back(piece);
            }
            take(resolved, chain.where, true);
        }
        if (const auto wrapper = harvest.wrappers.find(chain.callee);
            wrapper != harvest.wrappers.end() && chain.argument == 0)
            take(Joined(Joined(wrapper->second.before, chain.pieces), wrapper->second.after), chain.where,
                 true);
    }
    // Each line once, at the first place it was met.
    std::set<std::string> seen;
    std::erase_if(found, [&](const LogLinePattern& line) { return !seen.insert(line.Shown()).second; });
    return found;
}

std::vector<LogLinePattern> HarvestLogLines(std::string_view source, const std::string& name) {
    return HarvestLogLines(std::vector<SourceFile>{{name, std::string(source)}});
}

} // namespace hexia::docs
