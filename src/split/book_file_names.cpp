#include "split/book_file_names.h"

#include "split/five_book_table.h"
#include "util/text.h"

namespace hexia {

namespace {

std::string_view FullWidthForm(char c) {
    switch (c) {
    case '\\':
        return "＼";
    case '/':
        return "／";
    case ':':
        return "：";
    case '*':
        return "＊";
    case '?':
        return "？";
    case '"':
        return "＂";
    case '<':
        return "＜";
    case '>':
        return "＞";
    case '|':
        return "｜";
    default:
        return {};
    }
}

// The full-width form of every printable ASCII character: "CON" becomes "ＣＯＮ".
std::string FullWidthText(std::string_view text) {
    std::string wide;
    for (const char c : text) {
        if (c < '!' || c > '~') {
            wide += c;
            continue;
        }
        // U+FF01 to U+FF5E, three bytes in UTF-8.
        const unsigned code = 0xFF01 + static_cast<unsigned>(c - '!');
        wide += static_cast<char>(0xE0 | (code >> 12));
        wide += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        wide += static_cast<char>(0x80 | (code & 0x3F));
    }
    return wide;
}

void TrimTrailingDotsAndSpaces(std::string& text) {
    while (!text.empty() && (text.back() == '.' || text.back() == ' '))
        text.pop_back();
}

} // namespace

std::string SafeFileNameText(std::string_view title) {
    std::string safe;
    safe.reserve(title.size());
    for (std::size_t i = 0; i < title.size();) {
        const auto lead = static_cast<unsigned char>(title[i]);
        const std::size_t length = Utf8CharLength(title, i);
        if (length == 1) {
            if (lead < 0x20 || lead == 0x7F) {
                // control character: dropped
            } else if (std::string_view wide = FullWidthForm(title[i]); !wide.empty()) {
                safe += wide;
            } else {
                safe += title[i];
            }
        } else if (!(lead == 0xC2 && static_cast<unsigned char>(title[i + 1]) < 0xA0)) {
            // U+0080 to U+009F are control characters as well.
            safe.append(title.substr(i, length));
        }
        i += length;
    }
    TrimTrailingDotsAndSpaces(safe);
    return safe;
}

std::string DocumentFolderName(std::string_view fileNameWithoutExtension, std::string_view fileName,
                               PathStyle style) {
    std::string folder = SafeFileNameText(fileNameWithoutExtension);
    if (folder.empty() || folder == "." || folder == "..") {
        std::string dotted;
        for (const char c : fileName)
            dotted += c == '.' ? std::string("．") : std::string(1, c);
        folder = SafeFileNameText(dotted);
        if (folder.empty())
            folder = "＿";
    }
    // Windows would open the device, not make a folder of that name.
    if (const std::size_t device = ReservedDeviceNameLength(folder, style); device > 0)
        folder = FullWidthText(folder.substr(0, device)) + folder.substr(device);
    return folder;
}

std::string CutAtCharacterBoundary(std::string_view text, std::size_t maxBytes) {
    std::size_t cut = 0;
    while (cut < text.size()) {
        const std::size_t next = cut + Utf8CharLength(text, cut);
        if (next > maxBytes)
            break;
        cut = next;
    }
    return std::string(text.substr(0, cut));
}

std::string BookFileName(std::string_view bookName, std::string_view claimCount, std::string_view title) {
    const BookInfo* book = FindBookByHeading(bookName);
    if (!book)
        return {};
    std::string prefix(book->code);
    if (bookName == ClaimsHeading)
        prefix += "(权项数" + std::string(claimCount) + ")";
    prefix += std::string(bookName) + "_";
    constexpr std::string_view extension = ".pdf";

    std::string safeTitle = SafeFileNameText(title);
    const std::size_t room = MaxFileNameBytes - std::min(MaxFileNameBytes, prefix.size() + extension.size());
    if (safeTitle.size() > room) {
        safeTitle = CutAtCharacterBoundary(safeTitle, room);
        TrimTrailingDotsAndSpaces(safeTitle);
    }
    return prefix + safeTitle + std::string(extension);
}

std::string WordFileName(std::string_view pdfFileName) {
    constexpr std::string_view pdf = ".pdf";
    constexpr std::string_view docx = ".docx";
    std::string_view stem = pdfFileName;
    if (stem.size() >= pdf.size() && stem.substr(stem.size() - pdf.size()) == pdf)
        stem.remove_suffix(pdf.size());
    std::string name(stem);
    if (name.size() + docx.size() > MaxFileNameBytes) {
        name = CutAtCharacterBoundary(name, MaxFileNameBytes - docx.size());
        TrimTrailingDotsAndSpaces(name);
    }
    return name + std::string(docx);
}

} // namespace hexia
