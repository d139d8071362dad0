#include "batch/batch_text.h"
#include "batch/run_five_book_batch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "batch/batch_text.h"
#include "fakes/fake_office.h"
#include "fakes/fake_pdf_component.h"
#include "fakes/recording_ports.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

class Batch : public testing::Test {
protected:
    std::shared_ptr<fakes::FakePdfComponent> pdf = std::make_shared<fakes::FakePdfComponent>();
    fakes::FakeOffice office{pdf};
    fakes::RecordingLog log;
    fakes::FakeClock clock{1000, 4250};
    AppContext context;
    std::string root;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-batch-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root + "/in");
        context.ProgramDirectory = root + "/program";
        context.SharedPdfLibrary.component = pdf;
        context.progressLog = &log;
        context.clock = &clock;
        context.wordFactory = office.Factory();
        log.text = "left from the last batch";
    }
    void TearDown() override { fs::remove_all(root); }
};

const std::vector<std::string> TwoBooks = {"权利要求书\r\n1.一种装置。", "说明书\r\n一种装置"};

TEST_F(Batch, AStopEndsTheBatchBeforeTheNextFileAndStillClosesTheOffice) {
    const std::string in = root + "/in/";
    office.documents[in + "乙.doc"] = {TwoBooks, ""};
    std::stop_source stop;
    context.stopToken = stop.get_token();
    stop.request_stop();

    const BatchOutcome outcome =
        RunFiveBookBatch(context, {in + "乙.doc", in + "丙.docx"}, root + "/t/", root + "/");

    EXPECT_EQ(log.text, "禾匣尝试调用本地office环境！\r\n√√√√调用本地office环境成功！\r\n"
                        "\r\n××××处理已被停止，剩余2项未处理！\r\n");
    EXPECT_EQ(office.calls, (std::vector<std::string>{"Visible false", "Documents", "Close", "Quit"}));
    ASSERT_EQ(office.plans.size(), 1u);
    EXPECT_TRUE(office.plans[0].stop.stop_requested());
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_FALSE(context.WordApplication);
}

// A stop during the conversion of document 3 of 4: the books of 1 and 2
// stay, 3 is abandoned without an office error, 4 is never started.
TEST_F(Batch, AStopDuringADocumentAbandonsItAndSaysHowManyWereLeft) {
    const std::string in = root + "/in/";
    const std::vector<std::string> names = {"甲.docx", "乙.docx", "丙.docx", "丁.docx"};
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(in + name);
        office.documents[in + name] = {TwoBooks, ""};
    }
    std::stop_source stop;
    context.stopToken = stop.get_token();
    office.onExport = [&](const std::string& name) {
        if (name == in + "丙.docx")
            stop.request_stop();
    };
    struct RecordingProgress : BatchProgress {
        std::vector<std::pair<int, int>> seen;
        void DocumentsDone(int done, int count) override { seen.emplace_back(done, count); }
    } progress;
    context.batchProgress = &progress;

    const BatchOutcome outcome = RunFiveBookBatch(context, paths, root + "/t/", in);

    EXPECT_TRUE(outcome.stopped);
    EXPECT_EQ(outcome.booksWritten, 4);
    EXPECT_EQ(outcome.conversionsFailed, 0);
    EXPECT_EQ(pdf->extractCalls.size(), 4u);
    EXPECT_TRUE(
        log.text.ends_with(FileHeaderLine(3, 4, "丙.docx") + "\r\n\r\n××××处理已被停止，剩余2项未处理！\r\n"))
        << log.text;
    EXPECT_EQ(log.text.find("PDF化失败"), std::string::npos);
    EXPECT_EQ(office.calls.back(), "Quit");
    EXPECT_EQ(progress.seen, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}}));
}

// The switch for Word files of the books reaches the office before its first
// document, so that one converting ahead makes the .docx in the same load.
TEST_F(Batch, TheOfficeIsToldWhenTheBooksAreAlsoWrittenAsWordFiles) {
    const std::string in = root + "/in/";
    office.documents[in + "乙.doc"] = {TwoBooks, ""};
    context.writeWordBooks = true;

    RunFiveBookBatch(context, {in + "乙.doc"}, root + "/t/", root + "/");

    ASSERT_EQ(office.plans.size(), 1u);
    EXPECT_TRUE(office.plans[0].docxCopies);
    EXPECT_EQ(office.plans[0].documents, (std::vector<std::string>{in + "乙.doc"}));
}

TEST_F(Batch, EachFileGetsItsHeaderAndItsPositionInTheTempFolder) {
    const std::string in = root + "/in/";
    pdf->files[in + "甲.pdf"] = TwoBooks;
    office.documents[in + "乙.doc"] = {TwoBooks,
                                       "权利要求书\r1.一种装置。\r2.一种装置。\r\f说明书\r一种装置\r"};
    office.documents[in + "丙.docx"] = {TwoBooks, ""};
    const std::string temp = root + "/batch/";

    const BatchOutcome outcome =
        RunFiveBookBatch(context, {in + "甲.pdf", in + "乙.doc", in + "丙.docx"}, temp, root + "/out/");

    const std::string books = "100001 权利要求书  页码范围：1-1，共1页\r\n"
                              "100002 说明书      页码范围：2-2，共1页\r\n";
    EXPECT_EQ(log.text, "禾匣尝试调用本地office环境！\r\n"
                        "√√√√调用本地office环境成功！\r\n"
                        "\r\n--------当前处理第1/3项：甲.pdf" +
                            std::string(59, '-') +
                            "\r\n"
                            "\r\n说明书主题：一种装置   权项数：1\r\n\r\n√√√√PDF化后共2页\r\n\r\n" +
                            books + "\r\n--------当前处理第2/3项：乙.doc" + std::string(59, '-') +
                            "\r\n"
                            "\r\n说明书主题：一种装置   权项数：2\r\n\r\n√√√√PDF化后共2页\r\n\r\n" +
                            books + "\r\n--------当前处理第3/3项：丙.docx" + std::string(58, '-') +
                            "\r\n"
                            "\r\n说明书主题：一种装置   权项数：1\r\n\r\n√√√√PDF化后共2页\r\n\r\n" +
                            books);
    EXPECT_EQ(office.calls,
              (std::vector<std::string>{"Visible false", "Documents", "Open " + in + "乙.doc hidden",
                                        "Export " + in + "乙.doc -> " + temp + "2.pdf 17",
                                        "Range " + in + "乙.doc", "Open " + in + "丙.docx hidden",
                                        "Export " + in + "丙.docx -> " + temp + "3.pdf 17",
                                        "Range " + in + "丙.docx", "Close", "Quit"}));
    // The office was told of the Word documents, in order, and of the batch's folder.
    ASSERT_EQ(office.plans.size(), 1u);
    EXPECT_EQ(office.plans[0].documents, (std::vector<std::string>{in + "乙.doc", in + "丙.docx"}));
    EXPECT_EQ(office.plans[0].workFolder, temp);
    EXPECT_FALSE(office.plans[0].docxCopies);
    EXPECT_EQ(pdf->extractCalls[0].inputFileName, in + "甲.pdf");
    EXPECT_EQ(pdf->extractCalls[2].inputFileName, temp + "2.pdf");
    EXPECT_FALSE(context.WordApplication || context.WordDocuments || context.CurrentWordDocument);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.booksWritten, 6);
}

TEST_F(Batch, WithoutOfficeABatchOfWordFilesIsNotProcessed) {
    context.wordFactory = fakes::NoOffice();
    clock.ticks = {1001};
    office.documents[root + "/in/乙.docx"] = {TwoBooks, ""};
    const BatchOutcome outcome =
        RunFiveBookBranch(context, {root + "/in/乙.docx", root + "/in/丙.doc"}, 1000);
    EXPECT_EQ(log.text, "禾匣尝试调用本地office环境！\r\n"
                        "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n"
                        "\r\n\r\n处理结束，共用时0.001秒！");
    EXPECT_TRUE(pdf->extractCalls.empty());
    EXPECT_FALSE(outcome.officeStarted);
    EXPECT_FALSE(outcome.Succeeded());
}

// The PDF files of a mixed batch need no office: they are split, and each Word
// file says why it was not.
TEST_F(Batch, WithoutOfficeTheWordFilesOfAMixedBatchFailAndItsPdfFilesAreSplit) {
    context.wordFactory = fakes::NoOffice();
    const std::string in = root + "/in/";
    pdf->files[in + "甲.pdf"] = TwoBooks;
    office.documents[in + "乙.docx"] = {TwoBooks, ""};
    const BatchOutcome outcome = RunFiveBookBatch(context, {in + "乙.docx", in + "甲.pdf"}, root + "/t/", in);
    EXPECT_EQ(log.text, "禾匣尝试调用本地office环境！\r\n"
                        "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n"
                        "\r\n--------当前处理第1/2项：乙.docx" +
                            std::string(58, '-') +
                            "\r\n××××PDF化失败：office未能启动！\r\n"
                            "\r\n说明书主题：   权项数：未获取\r\n\r\n√√√√PDF化后共0页\r\n\r\n"
                            "\r\n--------当前处理第2/2项：甲.pdf" +
                            std::string(59, '-') +
                            "\r\n"
                            "\r\n说明书主题：一种装置   权项数：1\r\n\r\n√√√√PDF化后共2页\r\n\r\n"
                            "100001 权利要求书  页码范围：1-1，共1页\r\n"
                            "100002 说明书      页码范围：2-2，共1页\r\n");
    EXPECT_EQ(outcome.conversionsFailed, 1);
    EXPECT_EQ(outcome.booksWritten, 2);
    EXPECT_FALSE(outcome.Succeeded());
    // The Word file leaves no folder of its own.
    EXPECT_FALSE(fs::exists(in + "乙"));
}

TEST_F(Batch, WithoutOfficeABatchOfPdfFilesIsSplitAllTheSame) {
    context.wordFactory = fakes::NoOffice();
    pdf->files[root + "/in/甲.PDF"] = TwoBooks;
    const BatchOutcome outcome =
        RunFiveBookBatch(context, {root + "/in/甲.PDF"}, root + "/t/", root + "/out/");
    EXPECT_EQ(log.text, "禾匣尝试调用本地office环境！\r\n"
                        "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n"
                        "\r\n--------当前处理第1/1项：甲.PDF" +
                            std::string(59, '-') +
                            "\r\n"
                            "\r\n说明书主题：一种装置   权项数：1\r\n\r\n√√√√PDF化后共2页\r\n\r\n"
                            "100001 权利要求书  页码范围：1-1，共1页\r\n"
                            "100002 说明书      页码范围：2-2，共1页\r\n");
    EXPECT_FALSE(outcome.officeStarted);
    EXPECT_TRUE(outcome.Succeeded());
    EXPECT_EQ(outcome.booksWritten, 2);
}

TEST_F(Batch, BranchWritesBesideTheFirstFileAndEndsWithTheElapsedTime) {
    // Two files of one name from different folders both write beside the
    // first, each into a folder of its own.
    fs::create_directories(root + "/other");
    pdf->files[root + "/in/申请.pdf"] = TwoBooks;
    pdf->files[root + "/other/申请.pdf"] = {"说明书摘要\r\n摘要。"};
    pdf->failingOutputs.insert(root + "/in/申请(2)/100004说明书摘要_.pdf");
    clock.ticks = {4250};

    const BatchOutcome outcome =
        RunFiveBookBranch(context, {root + "/in/申请.pdf", root + "/other/申请.pdf"}, 1000);

    EXPECT_TRUE(log.text.ends_with("100004 说明书摘要  导出失败！！！！\r\n\r\n\r\n处理结束，共用时3.25秒！"))
        << log.text;
    EXPECT_EQ(pdf->extractCalls[0].outputFileName, root + "/in/申请/100001(权项数1)权利要求书_一种装置.pdf");
    EXPECT_EQ(log.empties, 1);
    EXPECT_EQ(outcome.booksFailed, 1);
    EXPECT_FALSE(outcome.Succeeded());
    // The temp folder was made for the batch and is left empty.
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(root + "/program/temp"))
        if (entry.path().filename() != ".lock")
            left.push_back(entry.path());
    EXPECT_TRUE(left.empty());
}

// With neither the program's temp folder nor the system's, the Word files'
// PDFs would be deleted and written in the working folder, where the user's
// own 1.pdf and 2.pdf may lie: the batch ends before it touches anything.
TEST_F(Batch, WithoutATempFolderTheBatchTouchesNothing) {
    const std::string in = root + "/in/";
    std::ofstream(root + "/program") << "a file where the program's folder would be";
    const char* savedTmpdir = std::getenv("TMPDIR");
    const std::string saved = savedTmpdir ? savedTmpdir : "";
    setenv("TMPDIR", (root + "/missing").c_str(), 1);
    const fs::path savedWorking = fs::current_path();
    fs::current_path(in);
    for (const char* mine : {"1.pdf", "2.pdf"})
        std::ofstream(in + mine) << "mine";
    office.documents[in + "甲.docx"] = {TwoBooks, ""};
    pdf->files[in + "乙.pdf"] = TwoBooks;
    clock.ticks = {1250};

    const BatchOutcome outcome = RunFiveBookBranch(context, {in + "甲.docx", in + "乙.pdf"}, 1000);

    fs::current_path(savedWorking);
    savedTmpdir ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(log.text, "××××无法建立临时文件夹（已尝试：“" + root + "/program/temp”、“" + root +
                            "/missing”），本批文件均未处理！\r\n\r\n\r\n处理结束，共用时0.25秒！");
    EXPECT_EQ(office.starts, 0);
    EXPECT_TRUE(pdf->extractCalls.empty());
    EXPECT_FALSE(outcome.Succeeded());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(in))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1.pdf", "2.pdf"}));
}

TEST_F(Batch, FailedConversionCountsAgainstTheBatch) {
    office.documents[root + "/in/坏.docx"] = {{}, "", office::OfficeStatus::StartFailed};
    const BatchOutcome outcome =
        RunFiveBookBatch(context, {root + "/in/坏.docx"}, root + "/t/", root + "/in/");
    EXPECT_EQ(outcome.conversionsFailed, 1);
    EXPECT_FALSE(outcome.Succeeded());
}

// Books of one name from different documents would replace one another:
// a document never writes where an earlier one of its batch has written.
TEST_F(Batch, SameNamedDocumentsOfOneBatchNeverShareAFolder) {
    const std::string in = root + "/in/";
    // From an earlier batch: used again.
    fs::create_directories(in + "申请(2)");
    std::ofstream(in + "申请(2)/earlier.pdf") << "earlier";
    for (const char* folder : {"a", "b", "c", "d"}) {
        fs::create_directories(root + "/" + folder);
        pdf->files[root + "/" + folder + "/申请.pdf"] = TwoBooks;
    }
    pdf->files[in + "申请.pdf"] = TwoBooks;
    // Wrote nothing: its folder is free for the next one.
    office.documents[root + "/c/申请.docx"] = {{}, "", office::OfficeStatus::ExitFailed};

    const std::vector<std::string> paths = {in + "申请.pdf", root + "/a/申请.pdf", root + "/b/申请.pdf",
                                            root + "/c/申请.docx", root + "/d/申请.pdf"};
    const BatchOutcome outcome = RunFiveBookBatch(context, paths, root + "/t/", in);

    const auto after = [&](int position, const std::string& name) {
        return FileHeaderLine(position, 5, name) + "\r\n";
    };
    EXPECT_NE(log.text.find(after(1, "申请.pdf") + "\r\n说明书主题："), std::string::npos) << log.text;
    EXPECT_NE(log.text.find(after(2, "申请.pdf") +
                            "！！！！本批已有同名文档，本项写入文件夹“申请(2)”！\r\n\r\n说明书主题："),
              std::string::npos)
        << log.text;
    EXPECT_NE(log.text.find(after(3, "申请.pdf") + "！！！！本批已有同名文档，本项写入文件夹“申请(3)”！\r\n"),
              std::string::npos);
    EXPECT_NE(
        log.text.find(after(4, "申请.docx") + "！！！！本批已有同名文档，本项写入文件夹“申请(4)”！\r\n"),
        std::string::npos);
    EXPECT_NE(log.text.find(after(5, "申请.pdf") + "！！！！本批已有同名文档，本项写入文件夹“申请(4)”！\r\n"),
              std::string::npos);
    ASSERT_EQ(pdf->extractCalls.size(), 8u);
    const std::string folders[] = {"申请", "申请(2)", "申请(3)", "申请(4)"};
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(pdf->extractCalls[i].outputFileName,
                  in + folders[i / 2] + "/" +
                      (i % 2 ? "100002说明书_一种装置.pdf" : "100001(权项数1)权利要求书_一种装置.pdf"));
    EXPECT_TRUE(fs::exists(in + "申请(2)/earlier.pdf"));
    EXPECT_FALSE(fs::exists(in + "申请(5)"));
    EXPECT_EQ(outcome.booksWritten, 8);
    EXPECT_TRUE(context.batchOutputFolders.empty());
}

// One file named three times, through a link and through another spelling
// of its path: split once, into one folder, counted once.
TEST_F(Batch, AFileNamedMoreThanOnceIsSplitOnce) {
    const std::string in = root + "/in/";
    std::ofstream(in + "申请.pdf") << "pdf";
    fs::create_symlink(in + "申请.pdf", in + "链接.pdf");
    pdf->files[in + "申请.pdf"] = {"权利要求书\r\n1.一种装置。", "说明书\r\n一种装置", "说明书附图\r\n图1",
                                   "说明书摘要\r\n摘要。", "摘要附图\r\n图1"};
    clock.ticks = {4250};

    const BatchOutcome outcome =
        RunFiveBookBranch(context, {in + "申请.pdf", in + "链接.pdf", in + "../in/申请.pdf"}, 1000);

    EXPECT_TRUE(log.text.starts_with("禾匣尝试调用本地office环境！\r\n√√√√调用本地office环境成功！\r\n\r\n" +
                                     FileHeaderLine(1, 1, "申请.pdf") +
                                     "\r\n！！！！本批多次列出文档“申请.pdf”，只处理一次！\r\n"
                                     "\r\n说明书主题：一种装置   权项数：1\r\n"))
        << log.text;
    EXPECT_EQ(log.text.find("当前处理第2"), std::string::npos) << log.text;
    EXPECT_EQ(outcome.booksWritten, 5);
    EXPECT_TRUE(outcome.Succeeded());
    std::vector<std::string> books;
    for (const auto& call : pdf->extractCalls)
        books.push_back(fs::path(call.outputFileName).parent_path().string());
    EXPECT_EQ(books, std::vector<std::string>(5, in + "申请"));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(in))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"申请", "申请.pdf", "链接.pdf"}));
}

// An input that lies in an earlier document's output folder under a book's
// name, whether as that name or through a link, is never written over.
TEST_F(Batch, NoBookReplacesAnInputOfTheBatch) {
    const std::string in = root + "/in/";
    fs::create_directories(in + "甲");
    const std::string second = in + "甲/100002说明书_一种装置.pdf";
    const std::string third = in + "丙.pdf";
    std::ofstream(second) << "input";
    std::ofstream(third) << "input";
    fs::create_symlink(third, in + "甲/100001(权项数1)权利要求书_一种装置.pdf");
    pdf->files[in + "甲.pdf"] = TwoBooks;
    pdf->files[second] = {"说明书摘要\r\n摘要。"};
    pdf->files[third] = {"说明书摘要\r\n摘要。"};

    const BatchOutcome outcome = RunFiveBookBatch(context, {in + "甲.pdf", second, third}, root + "/t/", in);

    EXPECT_NE(
        log.text.find("\r\n100001 权利要求书  导出失败！！！！\r\n100002 说明书      导出失败！！！！\r\n"),
        std::string::npos)
        << log.text;
    for (const auto& call : pdf->extractCalls)
        EXPECT_NE(call.inputFileName, in + "甲.pdf") << call.outputFileName;
    EXPECT_EQ(outcome.booksFailed, 2);
    EXPECT_EQ(outcome.booksWritten, 2);
    EXPECT_TRUE(context.batchInputs.empty());
}

} // namespace
} // namespace hexia
