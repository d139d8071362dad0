#include "word_books_manifest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "components/office/docx_package.h"
#include "util/utf8_path.h"

namespace hexia {

namespace {

// FNV-1a, 64 bits: a changed byte shows, which is all the comparison needs.
std::string Hash(const std::string& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string PackageLines(const std::filesystem::path& file) {
    office::DocxPackage package;
    if (package.Open(Utf8FromPath(file)) != office::OfficeStatus::Ok)
        return "  (unreadable)\n";
    std::string lines;
    for (const std::string& part : package.PartNames()) {
        std::string bytes;
        if (package.Read(part, bytes) != office::OfficeStatus::Ok)
            return lines + "  " + part + " (unreadable)\n";
        lines += "  " + part + " " + std::to_string(bytes.size()) + " " + Hash(bytes) + "\n";
    }
    return lines;
}

} // namespace

std::string WordBooksManifest(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".docx")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return Utf8FromPath(a.filename()) < Utf8FromPath(b.filename());
    });
    std::string manifest;
    for (const std::filesystem::path& file : files)
        manifest += Utf8FromPath(file.filename()) + "\n" + PackageLines(file);
    return manifest;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace hexia
