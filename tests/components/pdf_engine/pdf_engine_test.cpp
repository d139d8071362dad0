// The built-in engine through the facade, on fixture PDFs made by
// scripts/fixtures/make-pdf-fixtures.
#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <unistd.h>

#include "components/pdf_component_loading.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

std::string Fixture(const std::string& name) {
    return std::string(HEXIA_FIXTURE_DIR) + "/pdf/" + name;
}

std::string HostileFixture(const std::string& name) {
    return std::string(HEXIA_FIXTURE_DIR) + "/hostile/" + name;
}

// The n-th line (1-based) of a page text.
std::string Line(const std::string& text, int n) {
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        start = text.find("\r\n", start);
        if (start == std::string::npos) {
            return "";
        }
        start += 2;
    }
    return text.substr(start, text.find("\r\n", start) - start);
}

std::string WithoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

class PdfEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadPdfComponent(pdf);
        ASSERT_TRUE(pdf.component);
        folder = fs::temp_directory_path() /
                 ("hexia-pdf-engine-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::vector<std::string> AllPageTexts(const std::string& path, const std::string& password = "") {
        std::vector<std::string> texts;
        int handle = pdf.DAOpenFileReadOnly(path, password);
        for (int page = 1; page <= pdf.DAGetPageCount(handle); ++page) {
            texts.push_back(pdf.DAExtractPageText(handle, pdf.DAFindPage(handle, page), 7));
        }
        pdf.DACloseFile(handle);
        return texts;
    }

    int PageCount(const std::string& path) {
        int handle = pdf.DAOpenFileReadOnly(path);
        int count = pdf.DAGetPageCount(handle);
        pdf.DACloseFile(handle);
        return count;
    }

    std::vector<std::string> FolderEntries() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    PdfLibrary pdf;
    fs::path folder;
};

TEST_F(PdfEngineTest, PageTextsOfAnApplicationDocument) {
    std::vector<std::string> pages = AllPageTexts(Fixture("application.pdf"));
    ASSERT_EQ(pages.size(), 7u);
    EXPECT_EQ(pages[4],
              "申请号：202610000000.0\r\n说明书\r\n电压转换器\r\n技术领域\r\n"
              "本发明涉及电源技术领域，具体涉及一种电压转换器。\r\n背景技术\r\n"
              "现有的电压转换器在输入电压变化时输出不稳定。\r\n参数 数值 单位\r\n输入电压 220 V\r\n1");
    EXPECT_EQ(pages[1], "摘要附图\r\n图1\r\n1");
    // The letter-spaced heading is one line on both pages of the claims, and
    // a claim runs on over the page break.
    for (int page : {2, 3}) {
        EXPECT_EQ(Line(pages[page], 1), "权 利 要 求 书") << page + 1;
    }
    EXPECT_EQ(Line(pages[2], 2),
              "1. 一种电压转换器，其特征在于，包括壳体(10)、线圈(20)和控制电路(30)，所述控制");
    EXPECT_EQ(Line(pages[2], 4), "2. 根据权利要求 1 所述的电压转换器，其特征在于，所述线圈(20)为平面线圈。");
    EXPECT_EQ(Line(pages[3], 2), "散热片，所述散热片沿所述壳体的长度方向均匀分布，相邻散热片之间的间距为");
    for (const std::string& text : pages) {
        EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
        EXPECT_EQ(text.find('\f'), std::string::npos);
        EXPECT_EQ(text.find("  "), std::string::npos);
        EXPECT_NE(text.back(), '\n');
    }
}

TEST_F(PdfEngineTest, OtherWritingsOfTheSameDocumentGiveTheSameLines) {
    // cairo rewrites the fonts as Identity-H with oversized ascents; the
    // encrypted copy opens with an empty password; a missing startxref is
    // recovered; a rotated page reads along its text.
    std::vector<std::string> expected = AllPageTexts(Fixture("application.pdf"));
    for (const char* name : {"application-cairo.pdf", "encrypted.pdf", "truncated.pdf", "rotated.pdf"}) {
        std::vector<std::string> pages = AllPageTexts(Fixture(name));
        ASSERT_EQ(pages.size(), expected.size()) << name;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(WithoutSpaces(pages[i]), WithoutSpaces(expected[i])) << name << " page " << i + 1;
        }
    }
    EXPECT_EQ(AllPageTexts(Fixture("password.pdf"), "secret"), expected);
}

TEST_F(PdfEngineTest, HeaderTextBesideTheBookNameStandsOnALineOfItsOwn) {
    const std::string analysis = std::string(HEXIA_FIXTURE_DIR) + "/analysis/";
    // An agency draft's header: the book name and, at the right edge, the docket number.
    std::vector<std::string> docket = AllPageTexts(analysis + "docket.pdf");
    ASSERT_EQ(docket.size(), 5u);
    EXPECT_EQ(
        docket[0],
        "说明书摘要\r\nNP140840\r\n本发明公开了一种电压转换器，包括壳体和线圈，结构简单，成本低。\r\n1");
    EXPECT_EQ(Line(docket[3], 1), "说明书");
    // A published patent's header: number, spaced book name and page.
    std::vector<std::string> published = AllPageTexts(analysis + "published.pdf");
    ASSERT_EQ(published.size(), 3u);
    EXPECT_EQ(Line(published[1], 1) + "|" + Line(published[1], 2) + "|" + Line(published[1], 3),
              "CN 108809671 B|权 利 要 求 书|1/1 页");
    // The front page's lines are whole as before.
    EXPECT_EQ(Line(published[0], 3), "(10)授权公告号 CN 108809671 B");
}

TEST_F(PdfEngineTest, PageSizesInTheUnitsSet) {
    // A4, A4 1 mm wider, US Letter; the facade sets millimetres.
    const std::string sizes = std::string(HEXIA_FIXTURE_DIR) + "/analysis/page-sizes.pdf";
    const int handle = pdf.DAOpenFileReadOnly(sizes, "");
    ASSERT_EQ(pdf.DAGetPageCount(handle), 3);
    const double expected[][2] = {{210, 297}, {211, 297}, {215.9, 279.4}};
    for (int page = 1; page <= 3; ++page) {
        const int ref = pdf.DAFindPage(handle, page);
        EXPECT_NEAR(pdf.DAGetPageWidth(handle, ref), expected[page - 1][0], 0.1) << page;
        EXPECT_NEAR(pdf.DAGetPageHeight(handle, ref), expected[page - 1][1], 0.1) << page;
    }
    pdf.SetGlobalMeasurementUnits(0);
    EXPECT_DOUBLE_EQ(pdf.DAGetPageHeight(handle, 3), 792);
    pdf.SetGlobalMeasurementUnits(2);
    EXPECT_DOUBLE_EQ(pdf.DAGetPageWidth(handle, 3), 8.5);
    EXPECT_EQ(pdf.DAGetPageWidth(handle, 4), 0);
    pdf.DACloseFile(handle);
    EXPECT_EQ(pdf.DAGetPageWidth(handle, 1), 0);
}

TEST_F(PdfEngineTest, LookAlikeIdeographsReadAsTyped) {
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("glyphs.pdf"), 1, 0),
              "说明书\r\n一种用于转换的方法\r\n豈丽\r\n1");
}

TEST_F(PdfEngineTest, FirstPageTextByFileName) {
    std::vector<std::string> pages = AllPageTexts(Fixture("application.pdf"));
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("application.pdf"), 1, 0), pages[0]);
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("application.pdf"), "", 3, 0), pages[2]);
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("application.pdf"), 8, 0), "");
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("application.pdf"), 0, 0), "");
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("password.pdf"), 1, 0), "");
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("damaged.pdf"), 1, 0), "");
    EXPECT_EQ(pdf.ExtractFilePageText(Fixture("missing.pdf"), 1, 0), "");
}

TEST_F(PdfEngineTest, HandlesAndPageReferences) {
    for (const char* name : {"missing.pdf", "damaged.pdf", "password.pdf"}) {
        EXPECT_EQ(pdf.DAOpenFileReadOnly(Fixture(name)), 0) << name;
    }
    EXPECT_EQ(pdf.DAOpenFileReadOnly(Fixture("password.pdf"), "wrong"), 0);

    int first = pdf.DAOpenFileReadOnly(Fixture("application.pdf"));
    int second = pdf.DAOpenFileReadOnly(Fixture("glyphs.pdf"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(pdf.DAGetPageCount(first), 7);
    EXPECT_EQ(pdf.DAGetPageCount(second), 1);
    EXPECT_NE(pdf.DAFindPage(first, 7), 0);
    for (int page : {0, -1, 8}) {
        EXPECT_EQ(pdf.DAFindPage(first, page), 0) << page;
    }
    EXPECT_EQ(pdf.DAExtractPageText(first, 8, 7), "");

    pdf.DACloseFile(first);
    EXPECT_EQ(pdf.DAGetPageCount(first), 0);
    EXPECT_EQ(pdf.DAFindPage(first, 1), 0);
    EXPECT_EQ(pdf.DAExtractPageText(first, 1, 7), "");
    EXPECT_EQ(pdf.DAGetPageCount(second), 1); // the other file stays open
    pdf.DACloseFile(first);                   // closing twice or an unknown handle is harmless
    pdf.DACloseFile(12345);
    pdf.DACloseFile(second);
}

TEST_F(PdfEngineTest, ExtractFilePagesWritesEachBook) {
    std::vector<std::string> source = AllPageTexts(Fixture("application.pdf"));
    struct Book {
        const char* range;
        int firstPage;
        int pages;
    };
    for (Book book : {Book{"1-1", 1, 1}, Book{"3-4", 3, 2}, Book{"5-6", 5, 2}, Book{"1-7", 1, 7}}) {
        std::string output = (folder / (std::string(book.range) + ".pdf")).string();
        ASSERT_EQ(pdf.ExtractFilePages(Fixture("application.pdf"), "", output, book.range, 0), 1)
            << book.range;
        EXPECT_EQ(PageCount(output), book.pages) << book.range;
        EXPECT_EQ(pdf.ExtractFilePageText(output, 1, 0),
                  source[static_cast<std::size_t>(book.firstPage - 1)]);
    }
    // Runs joined by "," in their given order; options choose the extended call with the same result.
    std::string joined = (folder / "joined.pdf").string();
    EXPECT_EQ(pdf.ExtractFilePages(Fixture("application.pdf"), "", joined, "7-7,1-2", 1), 1);
    EXPECT_EQ(PageCount(joined), 3);
    EXPECT_EQ(pdf.ExtractFilePageText(joined, 1, 0), source[6]);
    EXPECT_EQ(FolderEntries().size(), 5u); // no temporary files left
}

TEST_F(PdfEngineTest, ExtractFilePagesReplacesAnExistingFile) {
    std::string output = (folder / "book.pdf").string();
    std::ofstream(output) << "old content";
    ASSERT_EQ(pdf.ExtractFilePages(Fixture("application.pdf"), "", output, "3-4"), 1);
    EXPECT_EQ(PageCount(output), 2);
}

TEST_F(PdfEngineTest, ExtractFilePagesFromProtectedOrDamagedInputsIsUnencrypted) {
    for (const char* name : {"encrypted.pdf", "password.pdf", "truncated.pdf", "application-cairo.pdf"}) {
        std::string output = (folder / name).string();
        std::string password = std::string(name) == "password.pdf" ? "secret" : "";
        ASSERT_EQ(pdf.ExtractFilePages(Fixture(name), password, output, "3-4"), 1) << name;
        QPDF written;
        written.processFile(output.c_str());
        EXPECT_FALSE(written.isEncrypted()) << name;
        EXPECT_EQ(PageCount(output), 2) << name;
    }
}

// The books of an open file are cut from the bytes whose pages were read,
// even when the file is replaced on disk before the extraction (a sync
// client, a save): the old ranges must never cut the new file. Once the file
// is closed, an extraction reads the file as it is now.
TEST_F(PdfEngineTest, AFileReplacedWhileOpenIsCutFromTheBytesRead) {
    const fs::path source = folder / "source.pdf";
    const std::string book = (folder / "book.pdf").string();
    auto replaceSource = [&](const char* fixture) {
        const auto before = fs::last_write_time(source);
        fs::copy_file(Fixture(fixture), source, fs::copy_options::overwrite_existing);
        fs::last_write_time(source, before + std::chrono::seconds(2));
    };
    fs::copy_file(Fixture("application.pdf"), source);
    const std::string applicationPage3 = AllPageTexts(Fixture("application.pdf"))[2];
    const std::string glyphsPage = "说明书\r\n一种用于转换的方法\r\n豈丽\r\n1";

    int handle = pdf.DAOpenFileReadOnly(source.string());
    ASSERT_EQ(pdf.DAGetPageCount(handle), 7);
    ASSERT_EQ(pdf.ExtractFilePages(source.string(), "", book, "3-4"), 1);
    EXPECT_EQ(pdf.ExtractFilePageText(book, 1, 0), applicationPage3);

    replaceSource("glyphs.pdf"); // one page
    ASSERT_EQ(pdf.ExtractFilePages(source.string(), "", book, "3-4"), 1);
    EXPECT_EQ(pdf.ExtractFilePageText(book, 1, 0), applicationPage3);
    EXPECT_EQ(pdf.DAExtractPageText(handle, 3, 7), applicationPage3);
    fs::remove(source); // deleted: the bytes read still serve
    ASSERT_EQ(pdf.ExtractFilePages(source.string(), "", book, "5-6"), 1);
    EXPECT_EQ(PageCount(book), 2);
    pdf.DACloseFile(handle);

    fs::copy_file(Fixture("glyphs.pdf"), source);
    EXPECT_EQ(pdf.ExtractFilePages(source.string(), "", book, "3-4"), 0);
    ASSERT_EQ(pdf.ExtractFilePages(source.string(), "", book, "1-1"), 1);
    EXPECT_EQ(pdf.ExtractFilePageText(book, 1, 0), glyphsPage);

    // Same size, other content: while open, the bytes opened are cut.
    fs::copy_file(Fixture("encrypted.pdf"), source, fs::copy_options::overwrite_existing);
    ASSERT_EQ(fs::file_size(Fixture("encrypted.pdf")), fs::file_size(Fixture("password.pdf")));
    handle = pdf.DAOpenFileReadOnly(source.string());
    replaceSource("password.pdf");
    EXPECT_EQ(pdf.ExtractFilePages(source.string(), "", book, "1-1"), 1);
    pdf.DACloseFile(handle);
    EXPECT_EQ(pdf.ExtractFilePages(source.string(), "", book, "1-1"), 0); // needs its password
}

// An image stream of a few hundred bytes that inflates to 64 MB is copied as
// it is: decoding it to compress it again made a book that cost what the
// decoded image costs.
TEST_F(PdfEngineTest, StreamsAreCopiedAsTheyAre) {
    const std::string bomb = HostileFixture("image-bomb.pdf");
    const std::string book = (folder / "claims.pdf").string();
    ASSERT_EQ(pdf.ExtractFilePages(bomb, "", book, "3-4"), 1);
    EXPECT_EQ(PageCount(book), 2);
    EXPECT_LT(fs::file_size(book), fs::file_size(bomb));
}

// Books must be inert: a page-open script, Launch and JavaScript links, a
// script chained after a web link and an attached script all stay behind;
// web links and links within the book stay.
TEST_F(PdfEngineTest, BooksCarryNoActiveContent) {
    const std::string book = (folder / "book.pdf").string();
    ASSERT_EQ(pdf.ExtractFilePages(HostileFixture("active.pdf"), "", book, "1-2"), 1);
    QPDF written;
    written.processFile(book.c_str());
    for (QPDFObjectHandle object : written.getAllObjects()) {
        if (object.isStream())
            object = object.getDict();
        if (!object.isDictionary())
            continue;
        EXPECT_FALSE(object.hasKey("/AA") || object.hasKey("/JS") || object.hasKey("/EF"))
            << object.unparse();
        for (const char* key : {"/S", "/Type", "/Subtype"}) {
            const std::string name = object.getKey(key).isName() ? object.getKey(key).getName() : "";
            EXPECT_TRUE(name != "/JavaScript" && name != "/Launch" && name != "/EmbeddedFile" &&
                        name != "/FileAttachment")
                << object.unparse();
        }
    }
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(written).getAllPages();
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> links;
    for (QPDFObjectHandle link : pages[0].getObjectHandle().getKey("/Annots").getArrayAsVector()) {
        const bool toPageTwo =
            link.getKey("/Dest").isArray() &&
            link.getKey("/Dest").getArrayItem(0).getObjGen() == pages[1].getObjectHandle().getObjGen();
        links.push_back(toPageTwo ? "page 2" : link.getKey("/A").getKey("/URI").getStringValue());
    }
    EXPECT_EQ(links,
              (std::vector<std::string>{"https://example.com/next", "https://example.com/", "page 2"}));
}

// The classification reads first pages on an instance of its own; the shared
// instance may take that parse over, but only while the file is unchanged.
TEST_F(PdfEngineTest, InstancesOfOneRegistryShareAParseOnlyWhileTheFileIsUnchanged) {
    const fs::path source = folder / "source.pdf";
    fs::copy_file(Fixture("application.pdf"), source);
    PdfLibrary classification;
    LoadPdfComponent(classification);
    const std::string firstPage = classification.ExtractFilePageText(source.string(), 1, 0);
    ASSERT_FALSE(firstPage.empty());

    int handle = pdf.DAOpenFileReadOnly(source.string());
    EXPECT_EQ(pdf.DAGetPageCount(handle), 7);
    EXPECT_EQ(pdf.DAExtractPageText(handle, pdf.DAFindPage(handle, 1), 7), firstPage);
    pdf.DACloseFile(handle);

    classification.ExtractFilePageText(source.string(), 1, 0);
    const auto before = fs::last_write_time(source);
    fs::copy_file(Fixture("glyphs.pdf"), source, fs::copy_options::overwrite_existing);
    fs::last_write_time(source, before + std::chrono::seconds(2));
    handle = pdf.DAOpenFileReadOnly(source.string());
    EXPECT_EQ(pdf.DAGetPageCount(handle), 1);
    pdf.DACloseFile(handle);
}

TEST_F(PdfEngineTest, ExtractFilePagesFailuresWriteNothing) {
    std::string output = (folder / "book.pdf").string();
    struct Case {
        std::string input;
        std::string password;
        std::string output;
        std::string range;
    };
    std::string application = Fixture("application.pdf");
    for (const Case& c :
         {Case{application, "", output, ""}, Case{application, "", output, "0-1"},
          Case{application, "", output, "3-2"}, Case{application, "", output, "7-8"},
          Case{application, "", output, "x"}, Case{Fixture("missing.pdf"), "", output, "1-1"},
          Case{Fixture("damaged.pdf"), "", output, "1-1"}, Case{Fixture("password.pdf"), "", output, "1-1"},
          Case{Fixture("password.pdf"), "wrong", output, "1-1"},
          Case{application, "", (folder / "no-such-folder" / "book.pdf").string(), "1-1"},
          Case{application, "", folder.string(), "1-1"}, Case{application, "", "", "1-1"}}) {
        EXPECT_EQ(pdf.ExtractFilePages(c.input, c.password, c.output, c.range), 0)
            << c.input << " " << c.output << " " << c.range;
    }
    EXPECT_TRUE(FolderEntries().empty());
}

} // namespace
} // namespace hexia
