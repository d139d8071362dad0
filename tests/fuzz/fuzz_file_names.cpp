// The file-name makers on arbitrary titles and document names: a book's name
// fits in one file-name component, a document's folder name stays directly in
// the output root, and neither carries a separator or a control character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "split/book_file_names.h"
#include "split/five_book_table.h"
#include "split/split_document.h"

namespace {

bool IsSafeComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
            c == '"' || c == '<' || c == '>' || c == '|')
            return false;
    }
    return name.back() != '.' && name.back() != ' ';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    // A book name for the title; the claim count as the analysis gives it.
    const hexia::BookInfo& book = hexia::FiveBookTable[data[0] % hexia::FiveBookTable.size()];
    const std::string claims = data[0] & 0x80 ? "未获取" : std::to_string(data[0]);
    const std::string name = hexia::BookFileName(book.heading, claims, text);
    if (name.size() > hexia::MaxFileNameBytes || !IsSafeComponent(name) || !name.ends_with(".pdf") ||
        !name.starts_with(book.code))
        __builtin_trap();

    // The document's folder: one safe component directly under the root.
    const std::string folder = hexia::DocumentOutputFolder("/in/" + std::string(text), "/out/");
    const std::string_view component = std::string_view(folder).substr(5, folder.size() - 6);
    if (!folder.starts_with("/out/") || !folder.ends_with("/") || !IsSafeComponent(component))
        __builtin_trap();
    return 0;
}
