// The books of small DOCX fixtures cut into Word files of their own: where
// each starts, what each keeps and drops, and that each is a sound package.
#include "split/word_books.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <pugixml.hpp>

#include "components/office/docx_package.h"
#include "components/office/xml_nodes.h"
#include "split/word_book_cut.h"
#include "split/word_book_starts.h"
#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;
using office::AttributeValue;
using office::ChildNamed;
using office::LocalName;

const std::string Fixtures = std::string(HEXIA_FIXTURE_DIR) + "/split/";

std::string Part(const std::string& docx, const std::string& part) {
    office::DocxPackage package;
    std::string bytes;
    if (package.Open(docx) != office::OfficeStatus::Ok ||
        package.Read(part, bytes) != office::OfficeStatus::Ok)
        return {};
    return bytes;
}

std::vector<std::string> Media(const std::string& docx) {
    office::DocxPackage package;
    std::vector<std::string> media;
    if (package.Open(docx) == office::OfficeStatus::Ok)
        for (const std::string& name : package.PartNames())
            if (name.rfind("word/media/", 0) == 0)
                media.push_back(name);
    std::sort(media.begin(), media.end());
    return media;
}

// What Word and LibreOffice need to open a package without repairing it:
// every relationship the main part refers to exists, every internal target
// and every content-type override names a part of the package, and the body
// ends with its section properties.
void ExpectSoundPackage(const std::string& docx) {
    office::DocxPackage package;
    ASSERT_EQ(package.Open(docx), office::OfficeStatus::Ok) << docx;
    const std::string main = package.MainPartName();
    ASSERT_EQ(main, "word/document.xml");
    pugi::xml_document document;
    ASSERT_EQ(package.ReadXml(main, document), office::OfficeStatus::Ok);
    std::vector<office::PackageRelationship> relationships;
    ASSERT_EQ(package.Relationships(main, relationships), office::OfficeStatus::Ok);
    for (const std::string& id : ReferencedRelationships(document.document_element()))
        EXPECT_TRUE(std::any_of(relationships.begin(), relationships.end(),
                                [&](const office::PackageRelationship& r) { return r.id == id; }))
            << docx << ": " << id;
    for (const std::string& part : package.PartNames()) {
        ASSERT_EQ(package.Relationships(part, relationships), office::OfficeStatus::Ok);
        for (const office::PackageRelationship& relationship : relationships)
            EXPECT_TRUE(relationship.external || package.Has(relationship.targetPart))
                << docx << ": " << part << " -> " << relationship.target;
    }
    pugi::xml_document types;
    ASSERT_EQ(package.ReadXml("[Content_Types].xml", types), office::OfficeStatus::Ok);
    for (const pugi::xml_node entry : types.document_element().children("Override"))
        EXPECT_TRUE(package.Has(office::NormalisePartName(entry.attribute("PartName").value())))
            << docx << ": " << entry.attribute("PartName").value();
    const pugi::xml_node body = ChildNamed(document.document_element(), "body");
    EXPECT_EQ(LocalName(body.last_child()), "sectPr") << docx;
}

// The number that Word and LibreOffice give the first numbered paragraph.
int FirstListNumber(const std::string& docx) {
    pugi::xml_document document, numbering;
    office::ParseUntrustedXml(Part(docx, "word/document.xml"), document);
    office::ParseUntrustedXml(Part(docx, "word/numbering.xml"), numbering);
    const pugi::xml_node body = ChildNamed(document.document_element(), "body");
    for (const pugi::xml_node paragraph : body.children()) {
        const pugi::xml_node numPr = ChildNamed(ChildNamed(paragraph, "pPr"), "numPr");
        if (!numPr)
            continue;
        const std::string_view numId = AttributeValue(ChildNamed(numPr, "numId"), "val");
        const std::string_view level = AttributeValue(ChildNamed(numPr, "ilvl"), "val");
        for (const pugi::xml_node num : numbering.document_element().children("w:num")) {
            if (AttributeValue(num, "numId") != numId)
                continue;
            for (const pugi::xml_node override : num.children("w:lvlOverride"))
                if (AttributeValue(override, "ilvl") == level && ChildNamed(override, "startOverride"))
                    return std::stoi(
                        std::string(AttributeValue(ChildNamed(override, "startOverride"), "val")));
            const std::string_view abstract = AttributeValue(ChildNamed(num, "abstractNumId"), "val");
            for (const pugi::xml_node definition : numbering.document_element().children("w:abstractNum"))
                if (AttributeValue(definition, "abstractNumId") == abstract)
                    for (const pugi::xml_node lvl : definition.children("w:lvl"))
                        if (AttributeValue(lvl, "ilvl") == level)
                            return std::stoi(std::string(AttributeValue(ChildNamed(lvl, "start"), "val")));
        }
        return -1;
    }
    return 0;
}

struct ExpectedBook {
    std::string bookName;
    std::vector<int> pages;
    WordBookResult result = WordBookResult::Written;
    // Texts that its main part holds, and does not hold.
    std::vector<std::string> holds;
    std::vector<std::string> lacks;
    std::vector<std::string> media;
    // The number its first numbered paragraph gets; 0 without any.
    int firstListNumber = 0;
    // The text of its one footnote; "" for none.
    std::string footnote = "";
};

// The texts of a package's footnotes, separators left out.
std::vector<std::string> Footnotes(const std::string& docx) {
    pugi::xml_document notes;
    office::ParseUntrustedXml(Part(docx, "word/footnotes.xml"), notes);
    std::vector<std::string> texts;
    for (const pugi::xml_node note : notes.document_element().children("w:footnote"))
        if (!note.attribute("w:type"))
            texts.push_back(CompactText(note));
    return texts;
}

struct Case {
    const char* name;
    const char* fixture;
    std::vector<std::string> pageTexts;
    std::vector<ExpectedBook> books;
};

const std::vector<std::string> HeadingPages = {
    "发明专利请求书\r\n申请文件清单权利要求书\r\n说明书说明书摘要\r\n请求书封面文字",
    "说明书摘要\r\n本发明公开了一种温控装置，摘要正文。\r\n1.摘要中的编号项",
    "摘要附图",
    "权利要求书\r\n2.一种温控装置，包括外壳。\r\n3.根据权利要求1所述的温控装置，其特征在于还包括风扇。",
    "说明书\r\n一种温控装置\r\n技术领域\r\n功率按下式计算：",
    "说明书附图\r\n图1",
};

const std::vector<std::string> SectionPages = {
    "权利要求书\r\n1.一种温控装置，包括外壳。\r\n2.根据权利要求1所述的温控装置，其特征在于还包括风扇。\r\n1",
    "说明书\r\n一种温控装置\r\n技术领域\r\n本发明涉及温度控制领域，尤其涉及一种带风扇的温控装置以及它的控制方"
    "法。\r\n1",
    "说明书摘要\r\n本发明公开了一种温控装置，包括外壳和风扇。\r\n1",
};

const std::vector<Case> Cases = {
    {"headings after page breaks, a cover in front",
     "word-books-headings.docx",
     HeadingPages,
     {
         {"说明书摘要",
          {2},
          WordBookResult::Written,
          {"摘要正文", "摘要中的编号项"},
          {"请求书", "说 明 书 摘 要", "外壳", "<w:drawing"},
          {},
          1,
          "摘要的脚注"},
         {"摘要附图",
          {3},
          WordBookResult::Written,
          {"<w:drawing"},
          {"摘要附图", "摘要正文", "外壳"},
          {"word/media/image1.png"},
          0},
         {"权利要求书",
          {4},
          WordBookResult::Written,
          {"包括外壳", "还包括显示屏"},
          {"权利要求书<", "摘要", "技术领域", "<w:drawing"},
          {},
          1},
         {"说明书",
          {5},
          WordBookResult::Written,
          {"一种温控装置", "技术领域", "<m:oMath", "P=UI"},
          {"显示屏", "图1"},
          {},
          0,
          "说明书的脚注"},
         {"说明书附图",
          {6},
          WordBookResult::Written,
          {"图1", "<w:drawing"},
          {"P=UI", "说明书附图"},
          {"word/media/image2.png"},
          0},
     }},
    {"sections named by their headers, a book after a section break",
     "word-books-sections.docx",
     SectionPages,
     {
         {"权利要求书",
          {1},
          WordBookResult::Written,
          {"1. 一种温控装置", "2. 根据权利要求1"},
          {"技术领域", "外壳和风扇"},
          {},
          0},
         {"说明书",
          {2},
          WordBookResult::Written,
          {"技术领域", "控制方法"},
          {"包括外壳", "本发明公开"},
          {},
          0},
         {"说明书摘要",
          {3},
          WordBookResult::Written,
          {"本发明公开了", "<w:drawing"},
          {"技术领域"},
          {"word/media/image1.png"},
          0},
     }},
    {"books whose pages lie apart are not cut",
     "word-books-sections.docx",
     {SectionPages[0], SectionPages[1], SectionPages[0], SectionPages[2]},
     {
         {"权利要求书", {1, 3}, WordBookResult::PagesApart, {}, {}, {}},
         {"说明书", {2}, WordBookResult::PagesApart, {}, {}, {}},
         {"说明书摘要",
          {4},
          WordBookResult::Written,
          {"本发明公开了"},
          {"技术领域"},
          {"word/media/image1.png"}},
     }},
    {"a book whose page begins inside a paragraph is not cut, nor the one before it",
     "word-books-sections.docx",
     {SectionPages[0], SectionPages[1], "说明书摘要\r\n尤其涉及一种带风扇的温控装置以及它的控制方法。"},
     {
         {"权利要求书", {1}, WordBookResult::Written, {"包括外壳"}, {"技术领域"}, {}, 0},
         {"说明书", {2}, WordBookResult::EndNotFound, {}, {}, {}},
         {"说明书摘要", {3}, WordBookResult::StartsMidParagraph, {}, {}, {}},
     }},
};

TEST(WordBooks, EachBookHoldsItsPartAndWhatItUses) {
    const fs::path folder = fs::temp_directory_path() / ("hexia-word-books-" + std::to_string(getpid()));
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::vector<WordBookRequest> requests;
        for (const ExpectedBook& book : c.books)
            requests.push_back(
                {book.bookName, book.pages, Utf8FromPath(folder / PathFromUtf8(book.bookName + ".docx"))});

        const WordBooksOutcome outcome = WriteWordBooks(Fixtures + c.fixture, requests, c.pageTexts);

        ASSERT_EQ(outcome.package, office::OfficeStatus::Ok);
        ASSERT_EQ(outcome.books.size(), c.books.size());
        for (std::size_t i = 0; i < c.books.size(); ++i) {
            const ExpectedBook& book = c.books[i];
            const std::string& path = requests[i].outputFileName;
            SCOPED_TRACE(book.bookName);
            EXPECT_EQ(outcome.books[i], book.result);
            EXPECT_EQ(fs::exists(PathFromUtf8(path)), book.result == WordBookResult::Written);
            if (book.result != WordBookResult::Written)
                continue;
            ExpectSoundPackage(path);
            const std::string xml = Part(path, "word/document.xml");
            for (const std::string& text : book.holds)
                EXPECT_NE(xml.find(text), std::string::npos) << text;
            for (const std::string& text : book.lacks)
                EXPECT_EQ(xml.find(text), std::string::npos) << text;
            EXPECT_EQ(Media(path), book.media);
            EXPECT_EQ(FirstListNumber(path), book.firstListNumber);
            // The one comment goes with the claim it is on; other books have no comments part.
            const bool commented =
                book.bookName == "权利要求书" && std::string(c.fixture) == "word-books-headings.docx";
            const std::string comments = Part(path, "word/comments.xml");
            EXPECT_EQ(comments.find("权利要求的批注") != std::string::npos, commented);
            EXPECT_EQ(comments.empty(), !commented);
            EXPECT_EQ(Footnotes(path), book.footnote.empty() ? std::vector<std::string>()
                                                             : std::vector<std::string>{book.footnote});
        }
        // Nothing but the books' files: no temporary file is left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), outcome.written);
    }
    fs::remove_all(folder);
}

TEST(WordBooks, ADocumentThatIsNoPackageWritesNothing) {
    const fs::path folder = fs::temp_directory_path() / ("hexia-word-books-bad-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<WordBookRequest> requests = {{"权利要求书", {1}, Utf8FromPath(folder / "a.docx")}};
    EXPECT_EQ(WriteWordBooks(Fixtures + "申请定稿.pdf", requests, {"权利要求书"}).package,
              office::OfficeStatus::BadArgument);
    EXPECT_EQ(
        WriteWordBooks(std::string(HEXIA_FIXTURE_DIR) + "/hostile/zip-bomb.docx", requests, {"权利要求书"})
            .package,
        office::OfficeStatus::TooLarge);
    EXPECT_TRUE(fs::is_empty(folder));
    fs::remove_all(folder);
}

} // namespace
} // namespace hexia
