#include "cli/split_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "batch/batch_text.h"
#include "components/pdf_component_loading.h"
#include "fakes/fake_office.h"
#include "fakes/recording_ports.h"
#include "word_books_manifest.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

const std::string Fixtures = std::string(HEXIA_FIXTURE_DIR) + "/split/";

// Runs hexia-split in-process on the real PDF engine and office suite, with
// a clock that gives 1000 ms at the drop and 4250 ms at the end.
class SplitCommand : public testing::Test {
protected:
    std::string root;
    fakes::FakeClock clock{1000, 4250};
    SplitCommandEnvironment environment;
    std::ostringstream out, err;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-cli-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root + "/a");
        fs::create_directories(root + "/b");
        environment.programDirectory = root + "/program";
        environment.clock = &clock;
    }
    void TearDown() override { fs::remove_all(root); }

    int Run(const std::vector<std::string>& args) { return RunSplitCommand(args, out, err, environment); }

    std::string Place(const std::string& fixture, const std::string& folder) {
        const std::string path = root + "/" + folder + "/" + fixture;
        fs::copy_file(Fixtures + fixture, path);
        return path;
    }

    // A fixture from another folder of tests/fixtures.
    std::string PlaceFrom(const std::string& fixtureFolder, const std::string& fixture,
                          const std::string& folder) {
        const std::string path = root + "/" + folder + "/" + fixture;
        fs::copy_file(std::string(HEXIA_FIXTURE_DIR) + "/" + fixtureFolder + fixture, path);
        return path;
    }

    static int PageCount(const std::string& path) {
        PdfLibrary pdf;
        LoadPdfComponent(pdf);
        const int handle = pdf.DAOpenFileReadOnly(path, "");
        const int count = pdf.DAGetPageCount(handle);
        pdf.DACloseFile(handle);
        return count;
    }

    // Entries of the temp folder other than its lock file.
    std::vector<std::string> TempLeft() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root + "/program/temp"))
            if (entry.path().filename() != ".lock")
                names.push_back(entry.path().filename().string());
        return names;
    }
};

const std::string OfficeLines = "禾匣尝试调用本地office环境！\n√√√√调用本地office环境成功！\n";

TEST_F(SplitCommand, SplitsAWordDocumentAndAPdfBesideTheFirstFile) {
    const std::string docx = Place("申请草稿.docx", "a");
    const std::string pdf = Place("申请定稿.pdf", "b");

    EXPECT_EQ(Run({docx, pdf}), ExitSuccess);

    // The cover belongs to no book; the claims are counted on all their pages.
    EXPECT_EQ(out.str(), OfficeLines + "\n--------当前处理第1/2项：申请草稿.docx" + std::string(52, '-') +
                             "\n"
                             "\n说明书主题：一种AC/DC转换器   权项数：12\n"
                             "\n√√√√PDF化后共6页\n\n"
                             "100001 权利要求书  页码范围：2-4，共3页\n"
                             "100002 说明书      页码范围：5-5，共1页\n"
                             "100004 说明书摘要  页码范围：6-6，共1页\n"
                             "\n--------当前处理第2/2项：申请定稿.pdf" +
                             std::string(53, '-') +
                             "\n"
                             "\n说明书主题：一种AC/DC转换器   权项数：12\n"
                             "\n√√√√PDF化后共5页\n\n"
                             "100001 权利要求书  页码范围：1-3，共3页\n"
                             "100002 说明书      页码范围：4-4，共1页\n"
                             "100004 说明书摘要  页码范围：5-5，共1页\n"
                             "\n\n处理结束，共用时3.25秒！\n");
    EXPECT_EQ(err.str(), "");

    const std::pair<std::string, int> books[] = {
        {"/a/申请草稿/100001(权项数12)权利要求书_一种AC／DC转换器.pdf", 3},
        {"/a/申请草稿/100002说明书_一种AC／DC转换器.pdf", 1},
        {"/a/申请草稿/100004说明书摘要_一种AC／DC转换器.pdf", 1},
        {"/a/申请定稿/100001(权项数12)权利要求书_一种AC／DC转换器.pdf", 3},
        {"/a/申请定稿/100002说明书_一种AC／DC转换器.pdf", 1},
        {"/a/申请定稿/100004说明书摘要_一种AC／DC转换器.pdf", 1},
    };
    for (const auto& [book, pages] : books)
        EXPECT_EQ(PageCount(root + book), pages) << book;
    EXPECT_EQ(std::distance(fs::directory_iterator(root + "/a/申请草稿"), fs::directory_iterator()), 3);
    EXPECT_TRUE(TempLeft().empty());
}

TEST_F(SplitCommand, RefusedBatchWritesTheBoxAndTheFileToStandardError) {
    const std::string pdf = Place("申请定稿.pdf", "a");
    std::ofstream(root + "/a/notes.txt") << "x";

    EXPECT_EQ(Run({pdf, root + "/a/notes.txt"}), ExitRefused);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "文件类型错误！\n"
              "禾匣五书拆分工具只能处理一堆DOC、DOCX、PDF文件，如果混杂有其他类型文件，您将看到该提示！\n"
              "hexia-split: " +
                  root +
                  "/a/notes.txt: not a .doc, .docx or .pdf file (the extension must be all lower or all "
                  "upper case)\n");
    EXPECT_FALSE(fs::exists(root + "/program/temp"));
}

TEST_F(SplitCommand, EachRefusedPdfIsNamedWithItsReason) {
    // A published patent's front page names no book; its later pages do.
    const std::string published = PlaceFrom("analysis/", "published.pdf", "a");
    const std::string damaged = PlaceFrom("pdf/", "damaged.pdf", "a");
    const std::string locked = PlaceFrom("pdf/", "password.pdf", "a");
    std::ofstream(root + "/a/notice.zip") << "PK";

    EXPECT_EQ(Run({Place("申请定稿.pdf", "b"), published, damaged, locked, root + "/a/notice.zip"}),
              ExitRefused);
    const std::string box =
        "文件类型错误！\n"
        "禾匣五书拆分工具只能处理一堆DOC、DOCX、PDF文件，如果混杂有其他类型文件，您将看到该提示！\n";
    const std::string unreadable =
        ": a PDF whose first page could not be read (damaged or password-protected)\n";
    EXPECT_EQ(err.str(), box + "hexia-split: " + published +
                             ": a PDF whose first page names none of the five books on its first three lines "
                             "(a published patent or a notice, say)\n"
                             "hexia-split: " +
                             damaged + unreadable + "hexia-split: " + locked + unreadable + "hexia-split: " +
                             root + "/a/notice.zip: a ZIP archive, not an application document\n");
    EXPECT_EQ(out.str(), "");
}

// Documents as they come from outside: a docket number beside the book name
// in the header, a rule line under the description heading, claims of
// several sentences.
TEST_F(SplitCommand, HeaderTextRuleLinesAndClaimNumbers) {
    const std::string docket = PlaceFrom("analysis/", "docket.pdf", "a");
    const std::string ruleLine = PlaceFrom("analysis/", "rule-line.pdf", "a");
    const std::string claims = PlaceFrom("analysis/", "claims.pdf", "a");

    EXPECT_EQ(Run({docket, ruleLine, claims}), ExitSuccess);
    const std::string log = out.str();
    EXPECT_NE(log.find("\n说明书主题：一种电压转换器   权项数：2\n\n√√√√PDF化后共5页\n\n"
                       "100004 说明书摘要  页码范围：1-1，共1页\n"
                       "100005 摘要附图    页码范围：2-2，共1页\n"
                       "100001 权利要求书  页码范围：3-3，共1页\n"
                       "100002 说明书      页码范围：4-4，共1页\n"
                       "100003 说明书附图  页码范围：5-5，共1页\n"),
              std::string::npos)
        << log;
    EXPECT_NE(
        log.find(FileHeaderLine(2, 3, "rule-line.pdf") + "\n\n说明书主题：一种电压转换器   权项数：2\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("\n说明书主题：电压转换方法   权项数：6\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(root + "/a/docket/100001(权项数2)权利要求书_一种电压转换器.pdf"));
}

// Word documents: claims counted in Word's own text, one without any book,
// one the office cannot open. Each failure says why, and the batch fails.
TEST_F(SplitCommand, WordDocumentsThatYieldNoBookSayWhy) {
    const std::string claims = PlaceFrom("analysis/", "claims.docx", "a");
    const std::string noBook = PlaceFrom("analysis/", "no-book.docx", "a");
    const std::string damaged = PlaceFrom("analysis/", "damaged.docx", "a");

    EXPECT_EQ(Run({claims, noBook, damaged}), ExitFailure);
    const std::string log = out.str();
    EXPECT_NE(log.find("\n说明书主题：电压转换方法   权项数：6\n"), std::string::npos) << log;
    EXPECT_NE(
        log.find(FileHeaderLine(2, 3, "no-book.docx") +
                 "\n\n说明书主题：   权项数：未获取\n\n√√√√PDF化后共1页\n\n"
                 "××××各页前三行均未找到五书标题（权利要求书、说明书、说明书附图、说明书摘要、摘要附图），"
                 "未写出任何文件！\n\n--------"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find(FileHeaderLine(3, 3, "damaged.docx") +
                       "\n××××PDF化失败：office无法打开该文档，可能已加密、受密码保护或已损坏！\n"
                       "\n说明书主题：   权项数：未获取\n\n√√√√PDF化后共0页\n\n\n\n处理结束"),
              std::string::npos)
        << log;
    EXPECT_EQ(err.str(), "");
}

// A clean application of all five books: no formal finding, the log as it
// always was.
TEST_F(SplitCommand, CleanFiveBookApplicationGetsNoFinding) {
    const std::string sample = root + "/a/一种智能温控装置.pdf";
    fs::copy_file(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.pdf", sample);

    EXPECT_EQ(Run({sample}), ExitSuccess);
    EXPECT_EQ(out.str(), OfficeLines + "\n--------当前处理第1/1项：一种智能温控装置.pdf" +
                             std::string(45, '-') +
                             "\n"
                             "\n说明书主题：一种智能温控装置   权项数：10\n"
                             "\n√√√√PDF化后共10页\n\n"
                             "100004 说明书摘要  页码范围：1-1，共1页\n"
                             "100005 摘要附图    页码范围：2-2，共1页\n"
                             "100001 权利要求书  页码范围：3-4，共2页\n"
                             "100002 说明书      页码范围：5-7，共3页\n"
                             "100003 说明书附图  页码范围：8-10，共3页\n"
                             "\n\n处理结束，共用时3.25秒！\n");
}

// An agency's Word 97 draft: book names only in the page headers beside the
// docket number, claims of two sentences each written as a numbered list.
// The count is by the numbers the pages show, and so is the citation check.
// A page 1 mm off A4 passes, a Letter page does not. Findings are advice:
// the batch succeeds.
TEST_F(SplitCommand, FormalFindingsFollowTheBookLines) {
    const std::string listed = PlaceFrom("analysis/", "listed-claims.doc", "a");
    const std::string sizes = PlaceFrom("analysis/", "page-sizes.pdf", "a");

    EXPECT_EQ(Run({listed, sizes}), ExitSuccess);
    const std::string log = out.str();
    EXPECT_NE(log.find("\n说明书主题：一种电压转换器   权项数：5\n\n√√√√PDF化后共5页\n\n"
                       "100004 说明书摘要  页码范围：1-1，共1页\n"
                       "100005 摘要附图    页码范围：2-2，共1页\n"
                       "100001 权利要求书  页码范围：3-3，共1页\n"
                       "100002 说明书      页码范围：4-4，共1页\n"
                       "100003 说明书附图  页码范围：5-5，共1页\n"
                       "！！！！形式提示：权利要求4引用了权利要求5，只能引用在前的权利要求！\n"
                       "\n--------当前处理第2/2项"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("100003 说明书附图  页码范围：3-3，共1页\n"
                       "！！！！形式提示：第3页不是A4幅面！\n"
                       "\n\n处理结束"),
              std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(root + "/a/listed-claims/100001(权项数5)权利要求书_一种电压转换器.pdf"));
}

// Claim 1 an item of Word's numbered list, claims 2 to 5 typed, one with a
// space after the dot: Word's text misses claim 1, the pages show all five.
// Each claim has two full stops, which would count 10.
TEST_F(SplitCommand, ClaimsNumberedPartlyByAListAreCountedByThePages) {
    const std::string mixed = PlaceFrom("analysis/", "mixed-claims.doc", "a");

    EXPECT_EQ(Run({mixed}), ExitSuccess);
    EXPECT_EQ(out.str(), OfficeLines + "\n" + FileHeaderLine(1, 1, "mixed-claims.doc") +
                             "\n"
                             "\n说明书主题：一种电压转换器   权项数：5\n"
                             "\n√√√√PDF化后共5页\n\n"
                             "100004 说明书摘要  页码范围：1-1，共1页\n"
                             "100005 摘要附图    页码范围：2-2，共1页\n"
                             "100001 权利要求书  页码范围：3-3，共1页\n"
                             "100002 说明书      页码范围：4-4，共1页\n"
                             "100003 说明书附图  页码范围：5-5，共1页\n"
                             "\n\n处理结束，共用时3.25秒！\n");
    EXPECT_TRUE(fs::exists(root + "/a/mixed-claims/100001(权项数5)权利要求书_一种电压转换器.pdf"));
}

// The PDF files of the batch are split all the same; the Word file says why it was not.
TEST_F(SplitCommand, WithoutOfficeAWordBatchFails) {
    environment.wordFactory = [] { return std::shared_ptr<office::Application>(); };
    EXPECT_EQ(Run({Place("申请草稿.docx", "a"), Place("申请定稿.pdf", "b")}), ExitFailure);
    EXPECT_EQ(out.str(),
              "禾匣尝试调用本地office环境！\n××××调用本地office环境失败！\n可能是office未正确安装。\n\n" +
                  FileHeaderLine(1, 2, "申请草稿.docx") +
                  "\n××××PDF化失败：office未能启动！\n"
                  "\n说明书主题：   权项数：未获取\n\n√√√√PDF化后共0页\n\n\n" +
                  FileHeaderLine(2, 2, "申请定稿.pdf") +
                  "\n\n说明书主题：一种AC/DC转换器   权项数：12\n\n√√√√PDF化后共5页\n\n"
                  "100001 权利要求书  页码范围：1-3，共3页\n"
                  "100002 说明书      页码范围：4-4，共1页\n"
                  "100004 说明书摘要  页码范围：5-5，共1页\n"
                  "\n\n处理结束，共用时3.25秒！\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(PageCount(root + "/a/申请定稿/100001(权项数12)权利要求书_一种AC／DC转换器.pdf"), 3);
    EXPECT_FALSE(fs::exists(root + "/a/申请草稿"));
}

TEST_F(SplitCommand, BookThatCannotBeWrittenFailsTheBatch) {
    const std::string pdf = Place("申请定稿.pdf", "a");
    // A file stands where the document's folder would be made.
    std::ofstream(root + "/a/申请定稿") << "x";

    EXPECT_EQ(Run({pdf}), ExitFailure);
    EXPECT_TRUE(out.str().ends_with("100001 权利要求书  导出失败！！！！\n"
                                    "100002 说明书      导出失败！！！！\n"
                                    "100004 说明书摘要  导出失败！！！！\n"
                                    "\n\n处理结束，共用时3.25秒！\n"))
        << out.str();
}

// Word files of the books come only from Word documents: for a PDF the switch
// changes nothing, neither the log nor the files. The office is told of it.
TEST_F(SplitCommand, WordSwitchOnAPdfChangesNothing) {
    fakes::FakeOffice office{nullptr};
    environment.wordFactory = office.Factory();
    const std::string pdf = Place("申请定稿.pdf", "a");
    auto filesUnder = [this] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(root + "/a"))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    EXPECT_EQ(Run({pdf}), ExitSuccess);
    const std::string without = out.str();
    const std::vector<std::string> written = filesUnder();
    fs::remove_all(root + "/a/申请定稿");
    out.str("");
    fakes::FakeClock again{1000, 4250};
    environment.clock = &again;
    EXPECT_EQ(Run({"--word", pdf}), ExitSuccess);

    EXPECT_EQ(out.str(), without);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(filesUnder(), written);
    EXPECT_EQ(written.size(), 5u) << testing::PrintToString(written);
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_NE(entry.path().extension(), ".docx") << entry.path();
    ASSERT_EQ(office.plans.size(), 2u);
    EXPECT_FALSE(office.plans[0].docxCopies);
    EXPECT_TRUE(office.plans[1].docxCopies);
}

// The sample's books as Word files, cut from the PDF and text that the
// stand-in Word gives on Windows. hexia-split.exe under Wine is held to the
// same expectation (word_automation_win_test.cpp): the books' files are the
// same on both systems.
TEST_F(SplitCommand, WordSwitchWritesTheSamplesBooksAsWordFilesAsOnWindows) {
    const std::string word = std::string(HEXIA_FIXTURE_DIR) + "/word/";
    const std::string docx = root + "/a/一种智能温控装置.docx";
    fs::copy_file(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx", docx);
    fakes::FakeOffice office{nullptr};
    office.documents[docx].pdfFile = word + "一种智能温控装置.pdf";
    office.documents[docx].text = FileText(word + "一种智能温控装置.txt");
    environment.wordFactory = office.Factory();

    EXPECT_EQ(Run({"--word", docx}), ExitSuccess);
    EXPECT_EQ(out.str(), OfficeLines + "\n" + FileHeaderLine(1, 1, "一种智能温控装置.docx") +
                             "\n"
                             "\n说明书主题：一种智能温控装置   权项数：10\n"
                             "\n√√√√PDF化后共10页\n\n"
                             "100004 说明书摘要  页码范围：1-1，共1页\n"
                             "100005 摘要附图    页码范围：2-2，共1页\n"
                             "100001 权利要求书  页码范围：3-4，共2页\n"
                             "100002 说明书      页码范围：5-7，共3页\n"
                             "100003 说明书附图  页码范围：8-10，共3页\n"
                             "√√√√同时输出各书的Word文件：共5个\n"
                             "\n\n处理结束，共用时3.25秒！\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(WordBooksManifest(root + "/a/一种智能温控装置"), FileText(word + "一种智能温控装置.books.txt"));
}

TEST_F(SplitCommand, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string out, err;
    } cases[] = {
        {{}, ExitUsage, "", "hexia-split: no file given\nUsage: hexia-split FILE...\n"},
        {{"--"}, ExitUsage, "", "hexia-split: no file given\nUsage: hexia-split FILE...\n"},
        {{"a.pdf", "--fast"},
         ExitUsage,
         "",
         "hexia-split: unknown option --fast\nUsage: hexia-split FILE...\n"},
        {{"-x"}, ExitUsage, "", "hexia-split: unknown option -x\nUsage: hexia-split FILE...\n"},
        {{"--word"}, ExitUsage, "", "hexia-split: no file given\nUsage: hexia-split FILE...\n"},
        {{"--word", "a.pdf", "--words"},
         ExitUsage,
         "",
         "hexia-split: unknown option --words\nUsage: hexia-split FILE...\n"},
        {{"--version"}, ExitSuccess, "hexia-split 1.1.0\n", ""},
    };
    for (const Case& c : cases) {
        out.str("");
        err.str("");
        EXPECT_EQ(Run(c.args), c.code) << testing::PrintToString(c.args);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
    out.str("");
    EXPECT_EQ(Run({"--help"}), ExitSuccess);
    EXPECT_TRUE(out.str().starts_with("Usage: hexia-split FILE...\n"));
    EXPECT_NE(out.str().find("--version"), std::string::npos);
    EXPECT_NE(out.str().find("--word"), std::string::npos);
}

TEST_F(SplitCommand, OptionsEndAtDoubleDash) {
    // "-x.pdf" is a file after "--": the batch runs and finds no page in it.
    environment.wordFactory = [] { return std::shared_ptr<office::Application>(); };
    const std::string odd = root + "/a/-x.docx";
    EXPECT_EQ(Run({"--", odd}), ExitFailure);
    EXPECT_NE(out.str().find("××××调用本地office环境失败！"), std::string::npos);
}

// A name with a line break is refused before anything runs: joined into the
// dropped text it would split into other paths.
TEST_F(SplitCommand, NameHoldingALineBreakIsRefused) {
    const std::string pdf = Place("申请定稿.pdf", "a");
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {pdf + "\r\n" + pdf, pdf + "\\r\\n" + pdf},
        {root + "/a/x\n.pdf", root + "/a/x\\n.pdf"},
        {root + "/a/x.pdf\r", root + "/a/x.pdf\\r"},
    };
    for (const auto& c : cases) {
        out.str("");
        err.str("");
        EXPECT_EQ(Run({pdf, c.name}), ExitUsage);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(),
                  "hexia-split: a file name holds a line break (CR or LF); refused: " + c.shown + "\n");
    }
    EXPECT_FALSE(fs::exists(root + "/a/申请定稿"));
}

// The program itself: arguments, streams and exit code reach the shell.
TEST(SplitProgram, ReportsThroughItsExitCode) {
    const std::string program = HEXIA_SPLIT_PROGRAM;
    const std::string outFile = fs::temp_directory_path() / ("hexia-cli-out-" + std::to_string(getpid()));
    auto run = [&](const std::string& args, const std::string& environment = "") {
        const int status =
            std::system((environment + " " + program + " " + args + " >" + outFile + " 2>&1").c_str());
        std::ifstream in(outFile);
        std::stringstream text;
        text << in.rdbuf();
        return std::make_pair(WEXITSTATUS(status), text.str());
    };
    EXPECT_EQ(run("--version"), std::make_pair(0, std::string("hexia-split 1.1.0\n")));
    EXPECT_EQ(run(""),
              std::make_pair(64, std::string("hexia-split: no file given\nUsage: hexia-split FILE...\n")));
    EXPECT_EQ(run("/nonexistent/readme.txt").first, 2);
    // The help speaks the locale's language.
    const std::string only = "env -u LC_ALL -u LC_MESSAGES ";
    EXPECT_TRUE(run("--help", only + "LANG=zh_CN.UTF-8").second.starts_with("用法：hexia-split 文件…\n"));
    EXPECT_TRUE(run("--help", only + "LANG=C").second.starts_with("Usage: hexia-split FILE...\n"));
    EXPECT_TRUE(run("--help", "env LC_ALL=C LANG=zh_CN.UTF-8").second.starts_with("Usage:"));
    fs::remove(outFile);
}

} // namespace
} // namespace hexia
