// The INI reader and writer on arbitrary files and names. Input: section,
// key and value, each ended by a NUL byte, then the file's text. Whenever the
// names keep the file's structure, a value written reads back as written
// (trimmed), and writing the value that is already there changes nothing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ini_file.h"

namespace {

std::string_view NextPiece(std::string_view& input) {
    const std::size_t end = input.find('\0');
    const std::string_view piece = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return piece;
}

constexpr std::string_view WhiteSpace = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(WhiteSpace) - first + 1);
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// The names and values that WriteProfileString accepts.
bool KeepsStructure(std::string_view section, std::string_view key, std::string_view value) {
    return !Trim(section).empty() && !Trim(key).empty() && !HasLineBreak(section) && !HasLineBreak(key) &&
           !HasLineBreak(value) && section.find(']') == std::string_view::npos &&
           key.find('=') == std::string_view::npos && Trim(key).front() != ';' && Trim(key).front() != '[';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view section = NextPiece(input);
    const std::string_view key = NextPiece(input);
    const std::string_view value = NextPiece(input);
    const std::string_view text = input;

    const std::string before = hexia::ProfileValueIn(text, section, key);
    if (!KeepsStructure(section, key, value))
        return 0;
    const std::string written = hexia::WithProfileValue(text, section, key, value);
    if (hexia::ProfileValueIn(written, section, key) != Trim(value))
        __builtin_trap();
    if (hexia::WithProfileValue(written, section, key, value) != written)
        __builtin_trap();
    (void)before;
    return 0;
}
