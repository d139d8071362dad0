#include "split/split_document.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "components/office/docx_package.h"
#include "fakes/fake_office.h"
#include "fakes/fake_pdf_component.h"
#include "fakes/recording_ports.h"
#include "split/word_book_texts.h"

namespace hexia {
namespace {

using fakes::ExtractCall;

class SplitDocument : public testing::Test {
protected:
    std::shared_ptr<fakes::FakePdfComponent> pdf = std::make_shared<fakes::FakePdfComponent>();
    fakes::FakeOffice office{pdf};
    fakes::RecordingLog log;
    AppContext context;
    // The output folders are really made: they go under a temporary folder.
    std::string out;

    void SetUp() override {
        out = std::filesystem::temp_directory_path() / ("hexia-split-" + std::to_string(getpid()));
        out += "/";
        context.SharedPdfLibrary.component = pdf;
        context.progressLog = &log;
        context.WordApplication = office.Factory()();
        context.WordDocuments = context.WordApplication->get_Documents();
        office.calls.clear();
    }
    void TearDown() override { std::filesystem::remove_all(out); }
};

const std::vector<std::string> TwelvePages = {
    "权利要求书\r\n1.一种装置，包括A。\r\n2.根据权利要求1所述的装置，还包括B。",
    "3.根据权利要求2所述的装置。",
    "4.根据权利要求3所述的装置。",
    "说明书\r\n一种装置\r\n技术领域",
    "背景技术",
    "发明内容",
    "附图说明",
    "具体实施方式",
    "说明书附图\r\n图1",
    "图2",
    "说明书摘要\r\n本发明公开了一种装置。",
    "摘要附图\r\n图1",
};

TEST_F(SplitDocument, PdfSourceIsSplitWhereItLies) {
    pdf->files["/in/申请.pdf"] = TwelvePages;
    std::string pdfPath = "/tmp/batch/1.pdf";
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/申请.pdf", pdfPath, out);

    EXPECT_EQ(pdfPath, "/in/申请.pdf");
    EXPECT_TRUE(office.calls.empty());
    EXPECT_EQ(log.text, "\r\n说明书主题：一种装置   权项数：4\r\n"
                        "\r\n√√√√PDF化后共12页\r\n\r\n"
                        "100001 权利要求书  页码范围：1-3，共3页\r\n"
                        "100002 说明书      页码范围：4-8，共5页\r\n"
                        "100003 说明书附图  页码范围：9-10，共2页\r\n"
                        "100004 说明书摘要  页码范围：11-11，共1页\r\n"
                        "100005 摘要附图    页码范围：12-12，共1页\r\n");
    const std::vector<std::string> outputs = {
        out + "申请/100001(权项数4)权利要求书_一种装置.pdf", out + "申请/100002说明书_一种装置.pdf",
        out + "申请/100003说明书附图_一种装置.pdf", out + "申请/100004说明书摘要_一种装置.pdf",
        out + "申请/100005摘要附图_一种装置.pdf"};
    ASSERT_EQ(pdf->extractCalls.size(), 5u);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        EXPECT_EQ(pdf->extractCalls[i].inputFileName, "/in/申请.pdf");
        EXPECT_EQ(pdf->extractCalls[i].outputFileName, outputs[i]);
    }
    EXPECT_EQ(outcome.booksWritten, 5);
    EXPECT_EQ(pdf->openHandles, 0);
}

TEST_F(SplitDocument, WordSourceIsExportedAndCountedInItsOwnText) {
    office.documents["/in/申请.docx"] = {
        {"说明书\r\n一种装置\r\n技术领域", "权利要求书\r\n1.甲。\r\n2.乙。"},
        "说明书\r一种装置\r技术领域。本发明。\r\f权利要求书\r1.甲。\r2.乙。\r3.丙。\r"};
    std::string pdfPath = "/tmp/batch/2.pdf";
    SplitApplicationDocument(context, "/in/申请.docx", pdfPath, out);

    EXPECT_EQ(pdfPath, "/tmp/batch/2.pdf");
    EXPECT_EQ(office.calls, (std::vector<std::string>{"Open /in/申请.docx hidden",
                                                      "Export /in/申请.docx -> /tmp/batch/2.pdf 17",
                                                      "Range /in/申请.docx"}));
    EXPECT_NE(context.CurrentWordDocument, nullptr);
    EXPECT_EQ(log.text, "\r\n说明书主题：一种装置   权项数：3\r\n"
                        "\r\n√√√√PDF化后共2页\r\n\r\n"
                        "100002 说明书      页码范围：1-1，共1页\r\n"
                        "100001 权利要求书  页码范围：2-2，共1页\r\n");
    ASSERT_EQ(pdf->extractCalls.size(), 2u);
    EXPECT_EQ(pdf->extractCalls[1].outputFileName, out + "申请/100001(权项数3)权利要求书_一种装置.pdf");
}

TEST_F(SplitDocument, FailedBookIsReportedAndTheOthersStillWritten) {
    pdf->files["/in/a.pdf"] = {"封面", "权利要求书\r\n1.甲。", "说明书\r\n一种AC/DC转换器",
                               "说明书摘要\r\n摘要。"};
    pdf->failingOutputs.insert(out + "a/100002说明书_一种AC／DC转换器.pdf");
    std::string pdfPath = "/t/1.pdf";
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/a.pdf", pdfPath, out);

    // The log shows the title as found; the file name carries its safe form.
    EXPECT_EQ(log.text, "\r\n说明书主题：一种AC/DC转换器   权项数：1\r\n"
                        "\r\n√√√√PDF化后共4页\r\n\r\n"
                        "100001 权利要求书  页码范围：2-2，共1页\r\n"
                        "100002 说明书      导出失败！！！！\r\n"
                        "100004 说明书摘要  页码范围：4-4，共1页\r\n");
    EXPECT_EQ(outcome.booksWritten, 2);
    EXPECT_EQ(outcome.booksFailed, 1);
}

TEST_F(SplitDocument, FormalFindingsFollowTheBookLinesWhenABookWasWritten) {
    // Two pages of abstract drawing, the first of them on US Letter.
    pdf->files["/in/a.pdf"] = {"说明书摘要\r\n本发明公开了一种装置。", "摘要附图\r\n图1", "图2"};
    pdf->pageSizes["/in/a.pdf"] = {{210, 297}, {215.9, 279.4}, {210, 297}};
    std::string pdfPath = "/t/1.pdf";
    SplitApplicationDocument(context, "/in/a.pdf", pdfPath, out);
    EXPECT_TRUE(log.text.ends_with("100005 摘要附图    页码范围：2-3，共2页\r\n"
                                   "！！！！形式提示：第2页不是A4幅面！\r\n"
                                   "！！！！形式提示：摘要附图共2页，只能有一幅图！\r\n"))
        << log.text;

    // Nothing written, nothing to file: no advice. (A batch of its own, so
    // that the folder of the first run is used again.)
    log.text.clear();
    context.batchOutputFolders.clear();
    pdf->failingOutputs = {out + "a/100004说明书摘要_.pdf", out + "a/100005摘要附图_.pdf"};
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/a.pdf", pdfPath, out);
    EXPECT_EQ(outcome.booksFailed, 2);
    EXPECT_TRUE(log.text.ends_with("100005 摘要附图    导出失败！！！！\r\n")) << log.text;
}

TEST_F(SplitDocument, UnconvertibleDocumentSaysWhyBeforeTheSummary) {
    office.documents["/in/坏.docx"] = {{}, "", office::OfficeStatus::ExitFailed};
    std::string pdfPath = "/t/1.pdf";
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/坏.docx", pdfPath, out);
    EXPECT_EQ(log.text, "××××PDF化失败：office转换时出错退出！\r\n"
                        "\r\n说明书主题：   权项数：未获取\r\n\r\n√√√√PDF化后共0页\r\n\r\n");
    EXPECT_EQ(outcome.conversion, office::OfficeStatus::ExitFailed);
    EXPECT_TRUE(pdf->extractCalls.empty());
    // The folder made for its books is not left behind, empty; one that was
    // there before (an earlier batch's) stays.
    EXPECT_FALSE(std::filesystem::exists(out + "坏"));
    std::filesystem::create_directories(out + "坏");
    SplitApplicationDocument(context, "/in/坏.docx", pdfPath, out);
    EXPECT_TRUE(std::filesystem::is_directory(out + "坏"));
}

TEST_F(SplitDocument, EachConversionFailureHasItsReason) {
    struct Case {
        office::OfficeStatus status;
        std::string line;
    } cases[] = {
        {office::OfficeStatus::StartFailed, "××××PDF化失败：office未能启动！\r\n"},
        {office::OfficeStatus::TimedOut, "××××PDF化失败：office转换超时，已被终止！\r\n"},
        {office::OfficeStatus::NoOutput, "××××PDF化失败：office未生成PDF文件！\r\n"},
        {office::OfficeStatus::BadArgument,
         "××××PDF化失败：office无法打开该文档，可能已加密、受密码保护或已损坏！\r\n"},
        {office::OfficeStatus::TooLarge,
         "××××PDF化失败：文档正文解压后超过64MB，疑为恶意文件，未交office转换！\r\n"},
    };
    for (const Case& c : cases) {
        log.text.clear();
        office.documents["/in/坏.docx"] = {{}, "", c.status};
        std::string pdfPath = "/t/1.pdf";
        SplitApplicationDocument(context, "/in/坏.docx", pdfPath, out);
        EXPECT_TRUE(log.text.starts_with(c.line + "\r\n说明书主题：")) << log.text;
    }
}

TEST_F(SplitDocument, DocumentWithoutBooksSaysNothingWasWritten) {
    pdf->files["/in/纪要.pdf"] = {"会议纪要\r\n参会人员：张三。", "说明书和权利要求书的修改意见。"};
    std::string pdfPath = "/t/1.pdf";
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/纪要.pdf", pdfPath, out);
    EXPECT_EQ(log.text,
              "\r\n说明书主题：   权项数：未获取\r\n\r\n√√√√PDF化后共2页\r\n\r\n" + std::string(NoBookText));
    EXPECT_TRUE(outcome.noBook);
    EXPECT_TRUE(pdf->extractCalls.empty());
}

// A PDF deleted or damaged before its pages are read has no headings to
// find: the log says that it could not be read.
TEST_F(SplitDocument, UnreadablePdfSaysSo) {
    std::string pdfPath = "/t/1.pdf";
    const DocumentOutcome outcome = SplitApplicationDocument(context, "/in/已删除.pdf", pdfPath, out);
    EXPECT_EQ(log.text, std::string(UnreadablePdfText) +
                            "\r\n说明书主题：   权项数：未获取\r\n\r\n√√√√PDF化后共0页\r\n\r\n");
    EXPECT_TRUE(outcome.noBook);
    EXPECT_TRUE(pdf->extractCalls.empty());
}

// A cover and five books, each opened by a heading after a page break, as the
// office lays out tests/fixtures/split/word-books-headings.docx.
const std::vector<std::string> HeadingBookPages = {
    "发明专利请求书\r\n申请文件清单权利要求书\r\n说明书说明书摘要\r\n请求书封面文字",
    "说明书摘要\r\n本发明公开了一种温控装置，摘要正文。\r\n1.摘要中的编号项",
    "摘要附图",
    "权利要求书\r\n2.一种温控装置，包括外壳。\r\n3.根据权利要求1所述的温控装置，其特征在于还包括风扇。",
    "说明书\r\n一种温控装置\r\n技术领域\r\n功率按下式计算：",
    "说明书附图\r\n图1",
};

TEST_F(SplitDocument, WordBooksAreWrittenAfterTheBookLinesOnlyWithTheSwitch) {
    const std::string in = out + "in/";
    std::filesystem::create_directories(in);
    for (const char* name : {"甲.docx", "乙.docx"}) {
        std::filesystem::copy_file(std::string(HEXIA_FIXTURE_DIR) + "/split/word-books-headings.docx",
                                   in + name);
        office.documents[in + name] = {HeadingBookPages, ""};
    }
    // The abstract drawing's PDF fails: its Word file is not written either.
    pdf->failingOutputs.insert(out + "甲/100005摘要附图_一种温控装置.pdf");
    context.writeWordBooks = true;
    std::string pdfPath = out + "1.pdf";
    SplitApplicationDocument(context, in + "甲.docx", pdfPath, out);

    const std::string bookLines = "100004 说明书摘要  页码范围：2-2，共1页\r\n"
                                  "100005 摘要附图    导出失败！！！！\r\n"
                                  "100001 权利要求书  页码范围：4-4，共1页\r\n"
                                  "100002 说明书      页码范围：5-5，共1页\r\n"
                                  "100003 说明书附图  页码范围：6-6，共1页\r\n";
    const std::size_t at = log.text.find(bookLines);
    ASSERT_NE(at, std::string::npos) << log.text;
    EXPECT_EQ(log.text.substr(at + bookLines.size()).rfind(WordBooksWrittenText(4), 0), 0u) << log.text;
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(out + "甲"))
        written.push_back(entry.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{
                           "100001(权项数2)权利要求书_一种温控装置.docx", "100002说明书_一种温控装置.docx",
                           "100003说明书附图_一种温控装置.docx", "100004说明书摘要_一种温控装置.docx"}));

    log.text.clear();
    context.writeWordBooks = false;
    SplitApplicationDocument(context, in + "乙.docx", pdfPath, out);
    EXPECT_EQ(log.text.find("Word"), std::string::npos) << log.text;
    EXPECT_TRUE(std::filesystem::is_empty(out + "乙"));
}

// The office laid the document out from a copy whose exact-spaced lines keep
// off the document grid, as in Word; the books' Word files carry the same
// marks, so that they lay out to their PDFs' pages in LibreOffice too.
TEST_F(SplitDocument, WordBooksKeepOffTheGridTheLinesWordKeepsOffIt) {
    office::DocxPackage source;
    ASSERT_EQ(source.Open(std::string(HEXIA_FIXTURE_DIR) + "/split/word-books-headings.docx"),
              office::OfficeStatus::Ok);
    std::vector<office::PackagePart> parts;
    for (const std::string& part : source.PartNames()) {
        office::PackagePart copy{source.EntryName(part), ""};
        ASSERT_EQ(source.Read(part, copy.data), office::OfficeStatus::Ok);
        if (part == "word/document.xml") {
            const auto replace = [&](const std::string& from, const std::string& to) {
                for (std::size_t at = copy.data.find(from); at != std::string::npos;
                     at = copy.data.find(from, at + to.size()))
                    copy.data.replace(at, from.size(), to);
            };
            replace("</w:numPr></w:pPr>",
                    "</w:numPr><w:spacing w:line=\"400\" w:lineRule=\"exact\"/></w:pPr>");
            replace(
                "<w:pgNumType w:start=\"1\"/></w:sectPr>",
                "<w:pgNumType w:start=\"1\"/><w:docGrid w:type=\"lines\" w:linePitch=\"312\"/></w:sectPr>");
        }
        parts.push_back(copy);
    }
    const std::string in = out + "in/";
    std::filesystem::create_directories(in);
    std::ofstream(in + "申请.docx", std::ios::binary) << office::BuildPackage(parts);
    office.documents[in + "申请.docx"] = {HeadingBookPages, ""};
    context.writeWordBooks = true;
    std::string pdfPath = out + "1.pdf";
    SplitApplicationDocument(context, in + "申请.docx", pdfPath, out);

    office::DocxPackage claims;
    ASSERT_EQ(claims.Open(out + "申请/100001(权项数2)权利要求书_一种温控装置.docx"), office::OfficeStatus::Ok)
        << log.text;
    std::string document;
    ASSERT_EQ(claims.Read("word/document.xml", document), office::OfficeStatus::Ok);
    EXPECT_NE(document.find("<w:snapToGrid w:val=\"0\"/>"), std::string::npos);
    EXPECT_NE(document.find("w:linePitch=\"312\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out + "1-grid.docx"));
}

TEST_F(SplitDocument, AWordSourceTheOfficeCannotSaveAsDocxSaysSo) {
    office.documents["/in/申请.doc"] = {HeadingBookPages, ""};
    context.writeWordBooks = true;
    std::string pdfPath = out + "1.pdf";
    SplitApplicationDocument(context, "/in/申请.doc", pdfPath, out);

    const std::string lastBook = "100003 说明书附图  页码范围：6-6，共1页\r\n";
    EXPECT_NE(log.text.find(lastBook + std::string(WordDocumentNotSavedText) + WordBooksWrittenText(0)),
              std::string::npos)
        << log.text;
    EXPECT_FALSE(std::filesystem::exists(out + "1.docx"));
}

} // namespace
} // namespace hexia
