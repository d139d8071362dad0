// The lines Word keeps off a document grid: which paragraphs are marked, and
// the copy of a hostile package that carries the marks.
#include "components/office/docx_grid_lines.h"

#include "components/office/docx_fixture.h"
#include "components/office/docx_package.h"
#include "components/office/xml_nodes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;

// A folder of this test's own, removed with what is in it.
class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("hexia-docx-grid-lines-" + std::to_string(getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

const std::string W = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

std::string Paragraph(const std::string& text, const std::string& properties) {
    return "<w:p>" + (properties.empty() ? "" : "<w:pPr>" + properties + "</w:pPr>") + "<w:r><w:t>" + text +
           "</w:t></w:r></w:p>";
}

std::string Exact() {
    return "<w:spacing w:line=\"400\" w:lineRule=\"exact\"/>";
}

// Styles: "exact" sets exact spacing, "based" inherits it, "auto" sets 1.5
// lines over it, "loop1" and "loop2" are based on each other; the default
// style has none, and the defaults give single spacing.
const std::string Styles =
    "<w:styles " + W +
    "><w:docDefaults><w:pPrDefault><w:pPr><w:spacing w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>"
    "</w:pPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"a\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"exact\"><w:pPr>" +
    Exact() +
    "</w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"based\"><w:basedOn w:val=\"exact\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"auto\"><w:basedOn w:val=\"exact\"/><w:pPr>"
    "<w:spacing w:line=\"360\"/></w:pPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"loop1\"><w:basedOn w:val=\"loop2\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"loop2\"><w:basedOn w:val=\"loop1\"/></w:style></w:styles>";

const std::string Body =
    Paragraph("exact", "<w:pStyle w:val=\"a\"/>" + Exact() + "<w:jc w:val=\"center\"/>") +
    Paragraph("atLeast", "<w:spacing w:line=\"300\" w:lineRule=\"atLeast\"/>") +
    Paragraph("auto", "<w:spacing w:line=\"360\" w:lineRule=\"auto\"/>") + Paragraph("none", "") +
    Paragraph("based", "<w:pStyle w:val=\"based\"/><w:rPr><w:b/></w:rPr>") +
    Paragraph("auto over exact", "<w:pStyle w:val=\"based\"/><w:spacing w:line=\"360\"/>") +
    Paragraph("style auto", "<w:pStyle w:val=\"auto\"/>") + Paragraph("loop", "<w:pStyle w:val=\"loop1\"/>") +
    Paragraph("off already", "<w:snapToGrid w:val=\"0\"/>" + Exact()) +
    Paragraph("on", "<w:snapToGrid/>" + Exact()) + "<w:tbl><w:tr><w:tc>" + Paragraph("in a table", "") +
    "</w:tc></w:tr></w:tbl>" + "<w:sectPr><w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>";

std::string Document(const std::string& body) {
    return "<w:document " + W + "><w:body>" + body + "</w:body></w:document>";
}

std::string Settings(bool adjustInTables) {
    return "<w:settings " + W + "><w:compat>" + (adjustInTables ? "<w:adjustLineHeightInTable/>" : "") +
           "</w:compat></w:settings>";
}

// Each paragraph's text and its w:snapToGrid value ("" for none, "?" when it
// stands after w:spacing or w:jc, where the schema does not allow it).
std::map<std::string, std::string> Snaps(const pugi::xml_document& document) {
    std::map<std::string, std::string> snaps;
    for (pugi::xml_node node = document.document_element(); node;
         node = NextInOrder(node, document.document_element())) {
        if (node.type() != pugi::node_element || LocalName(node) != "p") {
            continue;
        }
        std::string value;
        bool pastSpacing = false;
        for (pugi::xml_node property : ChildNamed(node, "pPr").children()) {
            pastSpacing = pastSpacing || LocalName(property) == "spacing" || LocalName(property) == "jc";
            if (LocalName(property) == "snapToGrid") {
                value = pastSpacing ? "?" : std::string(AttributeValue(property, "val"));
            }
        }
        snaps[node.child("w:r").child("w:t").text().get()] = value;
    }
    return snaps;
}

TEST(MarkLinesOffTheGrid, MarksExactAndAtLeastLinesAndTableTextWhereWordKeepsThemOff) {
    for (const bool adjustInTables : {false, true}) {
        SCOPED_TRACE(adjustInTables ? "tables on the grid" : "tables off the grid");
        pugi::xml_document document, styles, settings;
        ASSERT_TRUE(ParseUntrustedXml(Document(Body), document));
        ASSERT_TRUE(ParseUntrustedXml(Styles, styles));
        ASSERT_TRUE(ParseUntrustedXml(Settings(adjustInTables), settings));
        EXPECT_TRUE(HasLineGrid(document));
        EXPECT_EQ(MarkLinesOffTheGrid(document, styles, settings), adjustInTables ? 4 : 5);
        EXPECT_EQ(Snaps(document), (std::map<std::string, std::string>{
                                       {"exact", "0"},
                                       {"atLeast", "0"},
                                       {"auto", ""},
                                       {"none", ""},
                                       {"based", "0"},
                                       {"auto over exact", ""},
                                       {"style auto", ""},
                                       {"loop", ""},
                                       {"off already", "0"},
                                       {"on", "0"},
                                       {"in a table", adjustInTables ? "" : "0"},
                                   }));
    }
    // Without styles and settings: the defaults of the format.
    pugi::xml_document document, none;
    ASSERT_TRUE(ParseUntrustedXml(Document(Paragraph("x", Exact())), document));
    EXPECT_FALSE(HasLineGrid(document));
    EXPECT_EQ(MarkLinesOffTheGrid(document, none, none), 1);
}

// A package of the given main part, styles and settings, written as Word
// names its parts.
void WritePackage(const std::string& path, const std::string& document, const std::string& styles) {
    const std::string relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
    const std::string package = BuildPackage(
        {{"[Content_Types].xml", "<Types/>", true},
         {"_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
          "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>",
          true},
         {"word/document.xml", document, true},
         {"word/_rels/document.xml.rels", relationships, true},
         {"word/styles.xml", styles, true},
         {"word/media/image1.png", std::string("\x89PNG\r\n\x1a\n", 8) + "picture", false}});
    std::ofstream(path, std::ios::binary) << package;
}

TEST(WriteDocxWithLinesOffTheGrid, CopiesThePackageWithTheMarksOrLeavesTheSourceAlone) {
    TempDir dir;
    const std::string grid = "<w:sectPr><w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>";
    WritePackage(dir / "grid.docx", Document(Paragraph("based", "<w:pStyle w:val=\"based\"/>") + grid),
                 Styles);
    ASSERT_EQ(WriteDocxWithLinesOffTheGrid(dir / "grid.docx", dir / "out.docx"), OfficeStatus::Ok);
    {
        // Closed before the file is removed below: Windows keeps an open file.
        DocxPackage copy;
        ASSERT_EQ(copy.Open(dir / "out.docx"), OfficeStatus::Ok);
        pugi::xml_document document;
        ASSERT_EQ(copy.ReadXml("word/document.xml", document), OfficeStatus::Ok);
        EXPECT_EQ(Snaps(document), (std::map<std::string, std::string>{{"based", "0"}}));
        std::string picture, styles;
        EXPECT_EQ(copy.Read("word/media/image1.png", picture), OfficeStatus::Ok);
        EXPECT_EQ(picture, std::string("\x89PNG\r\n\x1a\n", 8) + "picture");
        EXPECT_EQ(copy.Read("word/styles.xml", styles), OfficeStatus::Ok);
        EXPECT_EQ(styles, Styles);
        EXPECT_EQ(copy.PartNames().size(), 6u);
    }

    // No grid, nothing to mark, a DTD, a damaged package: no copy.
    const struct {
        const char* name;
        std::string document;
        std::string styles;
        OfficeStatus status;
    } cases[] = {
        {"no grid", Document(Paragraph("exact", Exact())), Styles, OfficeStatus::NoOutput},
        {"only automatic spacing", Document(Paragraph("auto", "") + grid), Styles, OfficeStatus::NoOutput},
        {"a DTD in the main part",
         "<!DOCTYPE w:document [<!ENTITY e \"exact\">]>" + Document(Paragraph("&e;", Exact()) + grid), Styles,
         OfficeStatus::BadArgument},
        {"a DTD in the styles", Document(Paragraph("based", "<w:pStyle w:val=\"based\"/>") + grid),
         "<!DOCTYPE w:styles SYSTEM \"file:///etc/passwd\">" + Styles, OfficeStatus::BadArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePackage(dir / "in.docx", c.document, c.styles);
        fs::remove(dir / "out.docx");
        EXPECT_EQ(WriteDocxWithLinesOffTheGrid(dir / "in.docx", dir / "out.docx"), c.status);
        EXPECT_FALSE(fs::exists(dir / "out.docx"));
    }
    std::ofstream(dir / "broken.docx") << "PK\x03\x04 cut short";
    EXPECT_EQ(WriteDocxWithLinesOffTheGrid(dir / "broken.docx", dir / "out.docx"), OfficeStatus::BadArgument);
    EXPECT_FALSE(fs::exists(dir / "out.docx"));
}

} // namespace
} // namespace hexia::office
