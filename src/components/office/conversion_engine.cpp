#include "components/office/conversion_engine.h"

#include "util/utf8_path.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace hexia::office {

namespace fs = std::filesystem;

std::string FileUrl(const std::string& absolutePath, PathStyle style) {
    static const char hex[] = "0123456789ABCDEF";
    // A Windows path C:\a\b is the URL file:///C:/a/b.
    const bool windows = style == PathStyle::Windows;
    std::string url = windows ? "file:///" : "file://";
    for (std::size_t i = 0; i < absolutePath.size(); ++i) {
        const auto c = static_cast<unsigned char>(absolutePath[i]);
        if (windows && (c == '\\' || c == '/')) {
            url += '/';
        } else if (windows && c == ':' && i == 1) {
            url += ':';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                   c == '-' || c == '_' || c == '.' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string ImportFilter(const std::string& source) {
    char head[8] = {};
    std::ifstream in(PathFromUtf8(source), std::ios::binary);
    in.read(head, sizeof head);
    if (std::memcmp(head, "PK\x03\x04", 4) == 0) {
        return "MS Word 2007 XML";
    }
    if (std::memcmp(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) {
        return "MS Word 97";
    }
    if (std::memcmp(head, "{\\rtf", 5) == 0) {
        return "Rich Text Format";
    }
    std::string extension = Utf8FromPath(PathFromUtf8(source).extension());
    for (auto& c : extension) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A .docx is always a zip package; anything else under that name is damaged.
    return extension == ".docx" ? "MS Word 2007 XML" : "";
}

bool MoveFile(const std::string& from, const std::string& to) {
    const fs::path source = PathFromUtf8(from);
    const fs::path target = PathFromUtf8(to);
    std::error_code error;
    fs::rename(source, target, error);
    if (!error) {
        return true;
    }
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (error) {
        fs::remove(target, error);
        return false;
    }
    fs::remove(source, error);
    return true;
}

} // namespace hexia::office
