// Documents whose links would have an office sign in to a network share.
#include "components/office/network_share_links.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;

TEST(NetworkShareLinks, TellsSharesFromLocalFilesAndAddresses) {
    const struct {
        const char* target;
        bool share;
    } cases[] = {
        {R"(\\host\share\x.png)", true},
        {"//host/share/x.png", true},
        {"file://host/share/x.png", true},
        {"file:////host/share/x.png", true},
        {R"(FILE:\\host\share)", true},
        {R"( \\127.0.0.1@8080\share\x)", true},
        {"file:///C:/pictures/x.png", false},
        {R"(C:\pictures\x.png)", false},
        {"local.png", false},
        {"http://example.com/x.png", false},
        {R"(\\)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NamesNetworkShare(c.target), c.share) << c.target;
}

TEST(NetworkShareLinks, FindsFieldsThatFetchFromAShare) {
    const struct {
        std::string text;
        bool markup;
        bool share;
    } cases[] = {
        // Field codes as Word stores them in a DOCX: backslashes doubled, the
        // code possibly cut into runs.
        {R"(<w:instrText> INCLUDEPICTURE "\\\\host\\share\\x.png" \d </w:instrText>)", true, true},
        {R"(<w:instrText> INCLUDEPIC</w:instrText><w:instrText>TURE &quot;\\</w:instrText>)"
         R"(<w:instrText>\\host\\x.png&quot;</w:instrText>)",
         true, true}, // Word joins the runs of a code, its name cut or not
        {R"(<w:instrText> includetext "\\</w:instrText></w:r><w:r><w:instrText>\\host\\x.docx" </w:instrText>)",
         true, true},
        {R"(<w:fldSimple w:instr=" LINK Word.Document.12 &quot;\\\\host\\x.docx&quot; &quot;&quot; ">)", true,
         true},
        {R"(<w:instrText> INCLUDEPICTURE "C:\\pictures\\x.png" \d </w:instrText>)", true, false},
        {R"(<w:instrText> INCLUDEPICTURE "http://example.com/x.png" \d </w:instrText>)", true, false},
        {R"(<w:t>HYPERLINK \\\\host is text, and so is LINKAGE "\\\\host\\x"</w:t>)", true, false},
        // RTF doubles the code's backslashes once more.
        {R"({\field{\*\fldinst INCLUDEPICTURE "\\\\\\\\host\\\\share\\\\x.png"}})", false, true},
        {R"({\field{\*\fldinst INCLUDEPICTURE "C:\\\\x.png"}})", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldNamesNetworkShare(c.text, c.markup), c.share) << c.text;
}

TEST(NetworkShareLinks, ReadsDocxPartsAndOtherFilesBytes) {
    const fs::path fixtures = fs::path(HEXIA_FIXTURE_DIR);
    const fs::path folder = fs::temp_directory_path() / "hexia-share-links-test";
    fs::create_directories(folder);
    // A .doc's text in UTF-16, with a picture field on a share.
    const std::u16string code = u"\x13 INCLUDEPICTURE \"\\\\\\\\host\\\\share\\\\x.png\" \\d \x14\x15";
    std::ofstream(folder / "utf16.doc", std::ios::binary)
        .write(reinterpret_cast<const char*>(code.data()), static_cast<std::streamsize>(code.size() * 2));
    const struct {
        fs::path path;
        bool share;
    } cases[] = {
        {fixtures / "office" / "linked-images.docx", true},  // a picture linked to a share
        {fixtures / "office" / "include-fields.docx", true}, // an INCLUDEPICTURE of a share
        {fixtures / "office" / "breaks.doc", false},
        {fixtures / "split" / "申请草稿.docx", false},
        {folder / "utf16.doc", true},
        {folder / "missing.doc", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentLinksToNetworkShare(c.path.string()), c.share) << c.path;
    fs::remove_all(folder);
}

} // namespace
} // namespace hexia::office
