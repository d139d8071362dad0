// The DOCX package as a hostile file: part names that would leave the
// package, DTDs and entities, external targets, and a package written back.
#include "components/office/docx_package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;

TEST(DocxPackage, PartNamesNeverLeaveThePackage) {
    const std::pair<const char*, const char*> names[] = {
        {"word/document.xml", "word/document.xml"},
        {"/word//./media/image1.png", "word/media/image1.png"},
        {"word\\media\\image1.png", "word/media/image1.png"},
        {"word/../customXml/item1.xml", "customXml/item1.xml"},
        {"../evil.xml", ""},
        {"word/../../evil.xml", ""},
        {"C:/Windows/win.ini", ""},
        {"", ""},
        {"/", ""},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(NormalisePartName(name), expected) << name;

    const std::tuple<const char*, const char*, const char*> targets[] = {
        {"word/document.xml", "media/image%201.png", "word/media/image 1.png"},
        {"word/document.xml", "../customXml/item1.xml", "customXml/item1.xml"},
        {"word/document.xml", "/word/styles.xml", "word/styles.xml"},
        {"", "word/document.xml", "word/document.xml"},
        {"word/document.xml", "../../../etc/passwd", ""},
        {"word/document.xml", "file:///etc/passwd", ""},
        {"word/document.xml", "http://example.com/a.png", ""},
    };
    for (const auto& [source, target, expected] : targets)
        EXPECT_EQ(ResolveTargetPart(source, target), expected) << target;
    EXPECT_EQ(RelationshipsPartName("word/document.xml"), "word/_rels/document.xml.rels");
}

TEST(DocxPackage, DtdsAndEntitiesAreRefused) {
    pugi::xml_document xml;
    EXPECT_TRUE(ParseUntrustedXml("<w:document><w:t xml:space=\"preserve\"> </w:t></w:document>", xml));
    EXPECT_STREQ(xml.first_child().first_child().text().get(), " ");
    EXPECT_FALSE(ParseUntrustedXml("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\"><!ENTITY b "
                                   "\"&a;&a;&a;&a;\">]><d>&b;</d>",
                                   xml));
    EXPECT_FALSE(ParseUntrustedXml("<!DOCTYPE d SYSTEM \"file:///etc/passwd\"><d/>", xml));
    EXPECT_FALSE(ParseUntrustedXml("<d><unclosed></d>", xml));
}

class DocxPackageFile : public testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("hexia-docx-package-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(folder); }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::vector<PackagePart>& parts) {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << BuildPackage(parts);
        return path;
    }
};

TEST_F(DocxPackageFile, EntriesOutsideThePackageAndExternalTargetsAreNotFollowed) {
    const std::string rels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://x/image\" Target=\"media/a.png\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://x/hyperlink\" Target=\"http://example.com/\" "
        "TargetMode=\"External\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://x/image\" Target=\"../../evil.xml\"/></Relationships>";
    const std::string path = Write("a.docx", {{"word/document.xml", "<w:document/>", true},
                                              {"word/_rels/document.xml.rels", rels, true},
                                              {"word/media/a.png", "PNG", false},
                                              {"../evil.xml", "<evil/>", true}});
    DocxPackage package;
    ASSERT_EQ(package.Open(path), OfficeStatus::Ok);
    EXPECT_FALSE(package.Has("evil.xml"));
    EXPECT_EQ(package.PartNames().size(), 3u);
    EXPECT_EQ(package.MainPartName(), "word/document.xml");
    std::vector<PackageRelationship> relationships;
    ASSERT_EQ(package.Relationships("word/document.xml", relationships), OfficeStatus::Ok);
    ASSERT_EQ(relationships.size(), 3u);
    EXPECT_EQ(relationships[0].targetPart, "word/media/a.png");
    EXPECT_TRUE(relationships[1].external);
    EXPECT_EQ(relationships[1].targetPart, "");
    EXPECT_EQ(relationships[2].targetPart, "");
    std::string bytes;
    EXPECT_EQ(package.Read("WORD/MEDIA/A.PNG", bytes), OfficeStatus::Ok);
    EXPECT_EQ(bytes, "PNG");
    EXPECT_EQ(package.Read("word/missing.xml", bytes), OfficeStatus::BadArgument);
}

TEST_F(DocxPackageFile, PartsPastTheLimitAreTooLargeAndOthersNoPackage) {
    DocxPackage bomb;
    ASSERT_EQ(bomb.Open(std::string(HEXIA_FIXTURE_DIR) + "/hostile/zip-bomb.docx"), OfficeStatus::Ok);
    std::string bytes;
    EXPECT_EQ(bomb.Read(bomb.MainPartName(), bytes), OfficeStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());

    const std::string text = (folder / "text.docx").string();
    std::ofstream(text) << "not a zip";
    DocxPackage none;
    EXPECT_EQ(none.Open(text), OfficeStatus::BadArgument);
    DocxPackage missing;
    EXPECT_EQ(missing.Open((folder / "missing.docx").string()), OfficeStatus::BadArgument);
}

} // namespace
} // namespace hexia::office
