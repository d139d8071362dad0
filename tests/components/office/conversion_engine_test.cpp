// The file URL that LibreOffice's -env:UserInstallation takes, for both path
// styles, and the import filter a document is held to.
#include "components/office/conversion_engine.h"

#include "util/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace hexia::office {
namespace {

TEST(FileUrl, EncodesEverythingButUnreservedCharacters) {
    const struct {
        PathStyle style;
        const char* path;
        const char* url;
    } cases[] = {
        {PathStyle::Posix, "/home/li/.cache/hexia", "file:///home/li/.cache/hexia"},
        {PathStyle::Posix, "/tmp/案卷 1/p#%", "file:///tmp/%E6%A1%88%E5%8D%B7%201/p%23%25"},
        {PathStyle::Posix, "/a\\b:c", "file:///a%5Cb%3Ac"},
        {PathStyle::Windows, "C:\\Users\\li\\AppData\\Local\\hexia",
         "file:///C:/Users/li/AppData/Local/hexia"},
        {PathStyle::Windows, "D:\\案卷 1\\p:q", "file:///D:/%E6%A1%88%E5%8D%B7%201/p%3Aq"},
        {PathStyle::Windows, "C:/mixed\\separators", "file:///C:/mixed/separators"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUrl(c.path, c.style), c.url) << c.path;
}

// By the first bytes, whatever the name; a .docx that is not a zip package
// is still held to the Word filter, so that the office refuses it instead of
// showing its bytes as text.
TEST(ImportFilter, ComesFromTheContentThenFromADocxName) {
    const struct {
        const char* name;
        std::string content;
        const char* filter;
    } cases[] = {
        {"a.doc", std::string("PK\x03\x04rest", 8), "MS Word 2007 XML"},
        {"a.docx", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1 old", "MS Word 97"},
        {"a.doc", "{\\rtf1 text}", "Rich Text Format"},
        {"a.docx", "just text", "MS Word 2007 XML"},
        {"b.DOCX", "", "MS Word 2007 XML"},
        {"a.doc", "<html>", ""},
        {"missing.doc", "", ""},
    };
    // Other test runs may share the temp folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("hexia-import-filter-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(dir);
    for (const auto& c : cases) {
        const std::filesystem::path file = dir / c.name;
        if (std::string(c.name) != "missing.doc") {
            std::ofstream(file, std::ios::binary) << c.content;
        }
        EXPECT_EQ(ImportFilter(Utf8FromPath(file)), c.filter) << c.name;
        std::filesystem::remove(file);
    }
    std::filesystem::remove(dir);
}

} // namespace
} // namespace hexia::office
