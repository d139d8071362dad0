// hexia-split.exe itself, started as a shell starts it: arguments from the
// wide command line, output redirected to a pipe, paths with Chinese
// characters and an emoji, and CR LF line ends.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "batch/batch_text.h"
#include "components/pdf_component_loading.h"
#include "components/pdf_library.h"
#include "program_run_win.h"
#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

using Outcome = ProgramRun;

class SplitProgram : public testing::Test {
protected:
    fs::path root;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-split-exe-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path Place(const std::string& source, const fs::path& folder) {
        fs::create_directories(root / folder);
        const fs::path from = PathFromUtf8(source);
        const fs::path to = root / folder / from.filename();
        fs::copy_file(from, to);
        return to;
    }

    // Runs the program with HEXIA_HOME under the test's folder.
    Outcome Start(const std::vector<fs::path>& files) {
        std::vector<std::wstring> arguments;
        for (const fs::path& file : files)
            arguments.push_back(file.wstring());
        SetEnvironmentVariableW(L"HEXIA_HOME", (root / "home").c_str());
        const Outcome run = RunProgram(SplitProgramPath(), arguments);
        SetEnvironmentVariableW(L"HEXIA_HOME", nullptr);
        return run;
    }

    static int PageCount(const fs::path& path) {
        PdfLibrary pdf;
        LoadPdfComponent(pdf);
        const int handle = pdf.DAOpenFileReadOnly(Utf8FromPath(path), "");
        const int count = pdf.DAGetPageCount(handle);
        pdf.DACloseFile(handle);
        return count;
    }
};

// The elapsed time is the one part of the log that changes from run to run.
std::string WithoutTime(const std::string& text) {
    return std::regex_replace(text, std::regex("共用时[0-9.]+秒"), "共用时…秒");
}

const std::string SamplePdf = std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.pdf";

// No office suite is found on Windows yet; a batch of PDF files needs none.
const std::string SampleLog = "禾匣尝试调用本地office环境！\r\n"
                              "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n"
                              "\r\n--------当前处理第1/1项：一种智能温控装置.pdf" +
                              std::string(45, '-') +
                              "\r\n"
                              "\r\n说明书主题：一种智能温控装置   权项数：10\r\n"
                              "\r\n√√√√PDF化后共10页\r\n\r\n"
                              "100004 说明书摘要  页码范围：1-1，共1页\r\n"
                              "100005 摘要附图    页码范围：2-2，共1页\r\n"
                              "100001 权利要求书  页码范围：3-4，共2页\r\n"
                              "100002 说明书      页码范围：5-7，共3页\r\n"
                              "100003 说明书附图  页码范围：8-10，共3页\r\n"
                              "\r\n\r\n处理结束，共用时…秒！\r\n";

const std::pair<std::string, int> SampleBooks[] = {
    {"100001(权项数10)权利要求书_一种智能温控装置.pdf", 2},
    {"100002说明书_一种智能温控装置.pdf", 3},
    {"100003说明书附图_一种智能温控装置.pdf", 3},
    {"100004说明书摘要_一种智能温控装置.pdf", 1},
    {"100005摘要附图_一种智能温控装置.pdf", 1},
};

TEST_F(SplitProgram, SplitsTheSamplePdfInFoldersNamedInChineseAndWithAnEmoji) {
    for (const fs::path& folder : {fs::path("in"), PathFromUtf8("案卷 😀 申请")}) {
        SCOPED_TRACE(Utf8FromPath(folder));
        const fs::path pdf = Place(SamplePdf, folder);
        const Outcome run = Start({pdf});
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(WithoutTime(run.out), SampleLog);
        EXPECT_EQ(run.err, "");
        const fs::path books = root / folder / PathFromUtf8("一种智能温控装置");
        for (const auto& [name, pages] : SampleBooks)
            EXPECT_EQ(PageCount(books / PathFromUtf8(name)), pages) << name;
        EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 5);
    }
}

// The PDF file of the batch is split all the same; the Word file says why it was not.
TEST_F(SplitProgram, AWordBatchLogsThatNoOfficeSuiteWasFound) {
    const fs::path docx =
        Place(std::string(HEXIA_FIXTURE_DIR) + "/split/申请草稿.docx", PathFromUtf8("申请"));
    const fs::path pdf = Place(SamplePdf, PathFromUtf8("申请"));
    const Outcome run = Start({docx, pdf});
    EXPECT_EQ(run.exitCode, 1u);
    std::string log = SampleLog;
    const std::string pdfHeader = "\r\n--------当前处理第1/1项：";
    log.replace(log.find(pdfHeader), pdfHeader.size(),
                "\r\n" + FileHeaderLine(1, 2, "申请草稿.docx") +
                    "\r\n××××PDF化失败：office未能启动！\r\n"
                    "\r\n说明书主题：   权项数：未获取\r\n\r\n√√√√PDF化后共0页\r\n\r\n"
                    "\r\n--------当前处理第2/2项：");
    EXPECT_EQ(WithoutTime(run.out), log);
    const fs::path books = root / PathFromUtf8("申请") / PathFromUtf8("一种智能温控装置");
    for (const auto& [name, pages] : SampleBooks)
        EXPECT_EQ(PageCount(books / PathFromUtf8(name)), pages) << name;
    EXPECT_FALSE(fs::exists(root / PathFromUtf8("申请") / PathFromUtf8("申请草稿")));
}

// With neither Word nor WPS registered, LibreOffice's soffice.exe converts: a
// stand-in that copies the sample's PDF, found first on the PATH.
class SplitProgramWithSoffice : public SplitProgram {
protected:
    fs::path standIn = ThisProgram().parent_path() / "standin-soffice";
    std::wstring path;

    void SetUp() override {
        SplitProgram::SetUp();
        fs::remove(standIn / "calls.log");
        const wchar_t* old = _wgetenv(L"PATH");
        path = old == nullptr ? L"" : old;
        SetEnvironmentVariableW(L"PATH", (standIn.wstring() + L";" + path).c_str());
        SetEnvironmentVariableW(L"HEXIA_STANDIN_PDF", PathFromUtf8(SamplePdf).c_str());
        SetEnvironmentVariableW(L"HEXIA_OFFICE_TIMEOUT", L"3");
        // The office profile goes where the test can see it.
        SetEnvironmentVariableW(L"LOCALAPPDATA", (root / "local").c_str());
    }
    void TearDown() override {
        SetEnvironmentVariableW(L"PATH", path.c_str());
        for (const wchar_t* name : {L"HEXIA_STANDIN_PDF", L"HEXIA_OFFICE_TIMEOUT", L"LOCALAPPDATA"})
            SetEnvironmentVariableW(name, nullptr);
        SplitProgram::TearDown();
    }

    std::vector<std::string> Calls() const {
        std::ifstream in(standIn / "calls.log", std::ios::binary);
        std::vector<std::string> calls;
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }
};

TEST_F(SplitProgramWithSoffice, ConvertsWordDocumentsAsOnLinux) {
    const fs::path docx = Place(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx", "in");
    const Outcome run = Start({docx});
    EXPECT_EQ(run.exitCode, 0u);
    // As the same batch logs on Linux through LibreOffice.
    const std::string failed = "××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n";
    const std::string header = "一种智能温控装置.pdf" + std::string(45, '-');
    std::string log = SampleLog;
    log.replace(log.find(failed), failed.size(), "√√√√调用本地office环境成功！\r\n");
    log.replace(log.find(header), header.size(), "一种智能温控装置.docx" + std::string(44, '-'));
    EXPECT_EQ(WithoutTime(run.out), log);
    EXPECT_EQ(run.err, "");
    const fs::path books = root / "in" / PathFromUtf8("一种智能温控装置");
    for (const auto& [name, pages] : SampleBooks)
        EXPECT_EQ(PageCount(books / PathFromUtf8(name)), pages) << name;

    // One process for the one document, on a private profile given as a URL.
    const std::vector<std::string> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    const std::string profile = "-env:UserInstallation=file:///" +
                                std::regex_replace(Utf8FromPath(root / "local"), std::regex("\\\\"), "/") +
                                "/hexia/libreoffice-profile|";
    EXPECT_EQ(calls[0].rfind(profile, 0), 0u) << calls[0];
    const std::string rest = calls[0].substr(profile.size());
    const std::string options = "--headless|--invisible|--nologo|--norestore|--nodefault|--nolockcheck|"
                                "--convert-to|pdf|--outdir|";
    EXPECT_EQ(rest.rfind(options, 0), 0u) << rest;
    EXPECT_NE(rest.find("|" + Utf8FromPath(docx) + "|"), std::string::npos) << rest;
}

TEST_F(SplitProgramWithSoffice, AHungConversionIsCutAtTheTimeLimitAndTheNextDocumentConverts) {
    const fs::path hung = Place(std::string(HEXIA_FIXTURE_DIR) + "/split/申请草稿.docx", "in");
    fs::rename(hung, root / "in" / "hang.docx");
    const fs::path docx = Place(std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx", "in");
    const Outcome run = Start({root / "in" / "hang.docx", docx});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.out.find("当前处理第2/2项：一种智能温控装置.docx"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("100003 说明书附图  页码范围：8-10，共3页"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--------当前处理第1/2项：hang.docx" + std::string(56, '-') +
                           "\r\n××××PDF化失败：office转换超时，已被终止！\r\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(SplitProgram, RefusalAndUsageEndTheirLinesWithCrLf) {
    std::ofstream(root / "notes.txt") << "x";
    Outcome run = Start({Place(SamplePdf, "in"), root / "notes.txt"});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.out, "");
    // The box's text, then the file that made the batch refused, in a Windows path.
    EXPECT_EQ(run.err,
              "文件类型错误！\r\n"
              "禾匣五书拆分工具只能处理一堆DOC、DOCX、PDF文件，如果混杂有其他类型文件，您将看到该提示！\r\n"
              "hexia-split: " +
                  Utf8FromPath(root / "notes.txt") +
                  ": not a .doc, .docx or .pdf file (the extension must be all lower or all upper case)\r\n");
    run = Start({});
    EXPECT_EQ(run.exitCode, 64u);
    EXPECT_EQ(run.err, "hexia-split: no file given\r\nUsage: hexia-split FILE...\r\n");
}

} // namespace
} // namespace hexia
