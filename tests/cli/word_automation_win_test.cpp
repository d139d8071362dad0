// hexia-split.exe driving an office suite through COM automation, against
// the stand-in automation server (tests/fakes/automation_server_win.cpp)
// registered in this Wine prefix as Word or as WPS. The server records every
// call it receives; the tests read that record and the batch's log.
//
// These tests change the prefix's class registrations: ctest runs them one at
// a time and apart from the other batch tests (a resource lock).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_text.h"
#include "components/office/com/com_word_win.h"
#include "components/pdf_component_loading.h"
#include "components/pdf_library.h"
#include "program_run_win.h"
#include "split/word_book_texts.h"
#include "util/utf8_path.h"
#include "word_books_manifest.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

const wchar_t* const WordClass = L"{5A1D7E4C-3B2F-4C8E-9D61-0F7A2B3C4D01}";
const wchar_t* const WpsClass = L"{5A1D7E4C-3B2F-4C8E-9D61-0F7A2B3C4D02}";

const std::string Sample = std::string(HEXIA_SOURCE_DIR) + "/samples/一种智能温控装置.docx";
const std::string FixturePdf = std::string(HEXIA_FIXTURE_DIR) + "/word/一种智能温控装置.pdf";
const std::string FixtureText = std::string(HEXIA_FIXTURE_DIR) + "/word/一种智能温控装置.txt";

// The log of this batch on Linux through LibreOffice: the stand-in's PDF is
// LibreOffice's export of the sample, and its text gives the same claims.
std::string SampleLog(const std::string& header) {
    return "\r\n" + header +
           "\r\n"
           "\r\n说明书主题：一种智能温控装置   权项数：10\r\n"
           "\r\n√√√√PDF化后共10页\r\n\r\n"
           "100004 说明书摘要  页码范围：1-1，共1页\r\n"
           "100005 摘要附图    页码范围：2-2，共1页\r\n"
           "100001 权利要求书  页码范围：3-4，共2页\r\n"
           "100002 说明书      页码范围：5-7，共3页\r\n"
           "100003 说明书附图  页码范围：8-10，共3页\r\n";
}
const std::string Started = "禾匣尝试调用本地office环境！\r\n√√√√调用本地office环境成功！\r\n";
const std::string NotStarted =
    "禾匣尝试调用本地office环境！\r\n××××调用本地office环境失败！\r\n可能是office未正确安装。\r\n";
const std::string Ended = "\r\n\r\n处理结束，共用时…秒！\r\n";
const std::string OneOfOne = "--------当前处理第1/1项：一种智能温控装置.docx" + std::string(44, '-');

// The log of a batch of two copies of the sample in which the first fails
// for `reason` and the second is split.
std::string FirstFailsLog(const std::string& reason) {
    const std::string header = "--------当前处理第%d/2项：一种智能温控装置.docx" + std::string(44, '-');
    return Started + "\r\n" + std::regex_replace(header, std::regex("%d"), "1") + "\r\n××××PDF化失败：" +
           reason +
           "\r\n"
           "\r\n说明书主题：   权项数：未获取\r\n"
           "\r\n√√√√PDF化后共0页\r\n\r\n" +
           SampleLog(std::regex_replace(header, std::regex("%d"), "2")) + Ended;
}

const std::pair<std::string, int> SampleBooks[] = {
    {"100001(权项数10)权利要求书_一种智能温控装置.pdf", 2},
    {"100002说明书_一种智能温控装置.pdf", 3},
    {"100003说明书附图_一种智能温控装置.pdf", 3},
    {"100004说明书摘要_一种智能温控装置.pdf", 1},
    {"100005摘要附图_一种智能温控装置.pdf", 1},
};

std::string WithoutTime(const std::string& text) {
    return std::regex_replace(text, std::regex("共用时[0-9.]+秒"), "共用时…秒");
}

class WordAutomation : public testing::Test {
protected:
    fs::path root;
    std::vector<std::pair<std::wstring, std::wstring>> registered;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-com-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root / "home");
        fs::create_directories(root / "in");
    }
    void TearDown() override {
        if (HasFailure()) {
            std::ifstream in(root / "record.txt", std::ios::binary);
            std::stringstream record;
            record << in.rdbuf();
            std::printf("record of the servers:\n%s\n", record.str().c_str());
        }
        for (const auto& [progId, classId] : registered)
            Server({L"unregister", progId, classId});
        SetEnvironmentVariableW(L"HEXIA_OFFICE_TIMEOUT", nullptr);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    static ProgramRun Server(const std::vector<std::wstring>& arguments) {
        return RunProgram(ThisProgram().parent_path() / "test_automation_server.exe", arguments);
    }

    void Register(const wchar_t* progId, const wchar_t* classId, const wchar_t* mode) {
        const ProgramRun run =
            Server({L"register", progId, classId, mode, (root / "record.txt").wstring(),
                    PathFromUtf8(FixturePdf).wstring(), PathFromUtf8(FixtureText).wstring()});
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        registered.emplace_back(progId, classId);
    }

    fs::path Place(const std::string& name) {
        const fs::path to = root / "in" / PathFromUtf8(name);
        fs::copy_file(PathFromUtf8(Sample), to);
        return to;
    }

    ProgramRun Split(const std::vector<fs::path>& files) {
        std::vector<std::wstring> arguments;
        for (const fs::path& file : files)
            arguments.push_back(file.wstring());
        SetEnvironmentVariableW(L"HEXIA_HOME", (root / "home").c_str());
        ProgramRun run = RunProgram(SplitProgramPath(), arguments);
        SetEnvironmentVariableW(L"HEXIA_HOME", nullptr);
        run.out = WithoutTime(run.out);
        return run;
    }

    // The calls the servers received, once the last of them has exited (each
    // notes its exit after the batch has let go of it).
    std::vector<std::string> Record(int servers = 1) {
        std::vector<std::string> lines;
        for (int wait = 0; wait < 200; ++wait) {
            lines.clear();
            std::ifstream in(root / "record.txt", std::ios::binary);
            int exits = 0;
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
                exits += line.rfind("exit ", 0) == 0;
            }
            if (exits >= servers)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines;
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

// The calls of one document in a fresh instance, as Word is driven: every
// line of the record matched in order.
void ExpectCalls(const std::vector<std::string>& record, const std::vector<std::string>& patterns) {
    ASSERT_EQ(record.size(), patterns.size()) << ::testing::PrintToString(record);
    for (size_t i = 0; i < record.size(); ++i)
        EXPECT_TRUE(std::regex_match(record[i], std::regex(patterns[i])))
            << record[i] << "  !~  " << patterns[i];
}

std::string Quoted(const fs::path& path) {
    return std::regex_replace(Utf8FromPath(path), std::regex(R"([\\^$.|?*+()\[\]{}])"), R"(\$&)");
}

const std::string AnyPdf = R"(\S*\\[0-9]+\.pdf)";

// Put before the first document of every instance: macros off, no alerts, no
// field or link updated at export or at open.
const std::vector<std::string> LockDown = {"put AutomationSecurity 3", "put DisplayAlerts 0",
                                           "put UpdateFieldsAtPrint false", "put UpdateLinksAtPrint false",
                                           "put UpdateLinksAtOpen false"};
// Given back before the instance quits: the options that the user's profile keeps.
const std::vector<std::string> OptionsBack = {"put UpdateFieldsAtPrint true", "put UpdateLinksAtPrint true",
                                              "put UpdateLinksAtOpen true"};

// Open's twelve arguments: no conversion dialog, read-only, not in the recent
// files, a password that no document has for opening and for writing, no
// reload, hidden; PasswordTemplate, WritePasswordTemplate, Format and Encoding
// left out.
std::string OpenCall(const std::string& file) {
    const std::string password = "hexia-no-password-f3a1c9";
    return "Open args=12 1=" + file + " 2=false 3=true 4=false 5=" + password + " 7=false 8=" + password +
           " 12=false omitted=4";
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(WordAutomation, AWordBatchGivesTheLogAndBooksOfLinuxAndMakesExactlyWordsCalls) {
    for (const wchar_t* progId : {L"Word.Application", L"KWPS.Application"}) {
        SCOPED_TRACE(Utf8FromPath(progId));
        // WPS only when no Word is registered.
        Register(progId, progId == std::wstring(L"Word.Application") ? WordClass : WpsClass, L"normal");
        const fs::path docx = Place("一种智能温控装置.docx");
        const ProgramRun run = Split({docx});
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.out, Started + SampleLog(OneOfOne) + Ended);
        EXPECT_EQ(run.err, "");
        const fs::path books = root / "in" / PathFromUtf8("一种智能温控装置");
        for (const auto& [name, pages] : SampleBooks)
            EXPECT_EQ(PageCount(books / PathFromUtf8(name)), pages) << name;
        ExpectCalls(Record(), Joined({{"created pid=[0-9]+"},
                                      LockDown,
                                      {"Visible put false", "Documents", "Count 0", OpenCall(Quoted(docx)),
                                       "ExportAsFixedFormat args=2 " + AnyPdf + " 17", "Range args=0", "Text",
                                       "Documents.Close args=0"},
                                      OptionsBack,
                                      {"Quit args=0", "exit live=0 after Quit"}}));
        TearDown();
        registered.clear();
        SetUp();
    }
}

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A .doc saved as .docx for the Word files of its books: SaveAs2 in Word's
// default format (16), with no password and not among the recent files, as
// SaveAs in an old WPS. The copy is written where it was asked for, the
// document's own file is never written, and the file the suite saved, which
// it keeps open, is gone once the documents are closed.
TEST_F(WordAutomation, ADocIsSavedAsDocxWithSaveAs2InWordsDefaultFormat) {
    struct Case {
        const wchar_t* progId;
        const wchar_t* classId;
        const wchar_t* mode;
        std::string call;
    };
    const Case cases[] = {
        {L"Word.Application", WordClass, L"normal", "SaveAs2"},
        {L"wps.Application", WpsClass, L"old-wps", "SaveAs"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.call);
        Register(each.progId, each.classId, each.mode);
        // The sample under a .doc name: the stand-in saves what it opened as it is.
        const fs::path doc = Place("一种智能温控装置.doc");
        fs::create_directories(root / "out");
        const fs::path copy = root / "out" / PathFromUtf8("一种智能温控装置.docx");
        std::ofstream(copy) << "stale";
        {
            auto word = office::CreateComWordApplication(each.progId, std::chrono::seconds(30));
            ASSERT_NE(word, nullptr);
            word->put_Visible(false);
            auto documents = word->get_Documents();
            auto document = documents->Open(Utf8FromPath(doc), false);
            EXPECT_EQ(document->SaveAsDocx(Utf8FromPath(doc)), office::OfficeStatus::BadArgument);
            EXPECT_EQ(document->SaveAsDocx("relative.docx"), office::OfficeStatus::BadArgument);
            ASSERT_EQ(document->SaveAsDocx(Utf8FromPath(copy)), office::OfficeStatus::Ok);
            EXPECT_EQ(Contents(copy), Contents(PathFromUtf8(Sample)));
            EXPECT_EQ(Contents(doc), Contents(PathFromUtf8(Sample)));
            documents->Close();
            word->Quit();
        }
        const std::vector<std::string> record = Record();
        const std::regex saved(
            each.call +
            R"( args=5 (\S*\\hexia-docx-[0-9]+-[0-9]+)\\word-[0-9]+\.docx 16 omitted omitted false)");
        std::smatch match;
        const auto line = std::find_if(record.begin(), record.end(), [&](const std::string& l) {
            return std::regex_match(l, match, saved);
        });
        ASSERT_NE(line, record.end()) << ::testing::PrintToString(record);
        EXPECT_EQ(std::count_if(record.begin(), record.end(),
                                [](const std::string& l) { return l.rfind("SaveAs", 0) == 0; }),
                  1);
        // Saved into a folder of the session's own, gone with the file.
        EXPECT_FALSE(fs::exists(PathFromUtf8(match[1].str()))) << match[1].str();
        TearDown();
        registered.clear();
        SetUp();
    }
}

// With --word, each book's Word file beside its PDF, the same as the Linux
// build cuts from the same PDF and text: cli_test.cpp holds Linux to the same
// expectation. A .doc is first saved as .docx with SaveAs2 in Word's default
// format (16); the stand-in saves the file it opened, the sample itself, so
// its books are the same files again.
TEST_F(WordAutomation, TheWordSwitchWritesTheBooksWordFilesAsOnLinux) {
    const std::string expected =
        FileText(PathFromUtf8(std::string(HEXIA_FIXTURE_DIR) + "/word/一种智能温控装置.books.txt"));
    for (const std::string name : {"一种智能温控装置.docx", "一种智能温控装置.doc"}) {
        SCOPED_TRACE(name);
        Register(L"Word.Application", WordClass, L"normal");
        const fs::path source = Place(name);
        const ProgramRun run = Split({"--word", source});
        EXPECT_EQ(run.exitCode, 0u);
        EXPECT_EQ(run.out, Started + SampleLog(FileHeaderLine(1, 1, name)) + WordBooksWrittenText(5) + Ended);
        EXPECT_EQ(run.err, "");
        const fs::path books = root / "in" / PathFromUtf8("一种智能温控装置");
        EXPECT_EQ(WordBooksManifest(books), expected);
        // Nothing else beside the books: the .doc's saved copy is gone.
        EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 10);

        const std::vector<std::string> record = Record();
        const auto saves = std::count_if(record.begin(), record.end(), [](const std::string& line) {
            return std::regex_match(line, std::regex(R"(SaveAs2 args=5 \S*\\word-[0-9]+\.docx )"
                                                     R"(16 omitted omitted false)"));
        });
        EXPECT_EQ(saves, name.ends_with(".doc") ? 1 : 0) << ::testing::PrintToString(record);
        EXPECT_EQ(std::count_if(record.begin(), record.end(),
                                [](const std::string& line) { return line.rfind("SaveAs", 0) == 0; }),
                  saves);
        TearDown();
        registered.clear();
        SetUp();
    }
}

// The user's Word gives back a document that the user has open already:
// saved as another file, the user's window would be retargeted to it.
TEST_F(WordAutomation, TheUsersOwnOpenDocumentIsNotSavedAsAnotherFile) {
    Register(L"Word.Application", WordClass, L"user-word");
    const fs::path doc = Place("users-own.doc");
    {
        auto word = office::CreateComWordApplication(L"Word.Application", std::chrono::seconds(30));
        ASSERT_NE(word, nullptr);
        auto documents = word->get_Documents();
        auto document = documents->Open(Utf8FromPath(doc), false);
        EXPECT_EQ(document->SaveAsDocx(Utf8FromPath(root / "users-own.docx")),
                  office::OfficeStatus::NoOutput);
        EXPECT_FALSE(fs::exists(root / "users-own.docx"));
        documents->Close();
        word->Quit();
    }
    const std::vector<std::string> record = Record();
    EXPECT_EQ(std::count_if(record.begin(), record.end(),
                            [](const std::string& l) { return l.rfind("SaveAs", 0) == 0; }),
              0)
        << ::testing::PrintToString(record);
}

TEST_F(WordAutomation, AnOldWpsExportsWithExportPdf) {
    Register(L"wps.Application", WpsClass, L"old-wps");
    const fs::path docx = Place("一种智能温控装置.docx");
    const ProgramRun run = Split({docx});
    EXPECT_EQ(run.out, Started + SampleLog(OneOfOne) + Ended);
    // It has no AutomationSecurity and no Options: the batch goes on without them.
    ExpectCalls(Record(), {"created pid=[0-9]+", "put DisplayAlerts 0", "Visible put false", "Documents",
                           "Count 0", OpenCall(Quoted(docx)), "ExportPdf args=1 " + AnyPdf, "Range args=0",
                           "Text", "Documents.Close args=0", "Quit args=0", "exit live=0 after Quit"});
}

TEST_F(WordAutomation, AWordThatIsBusyIsAskedAgain) {
    Register(L"Word.Application", WordClass, L"busy");
    const ProgramRun run = Split({Place("一种智能温控装置.docx")});
    EXPECT_EQ(run.out, Started + SampleLog(OneOfOne) + Ended);
    const std::vector<std::string> record = Record();
    ASSERT_GE(record.size(), 12u);
    EXPECT_EQ(record[9], "rejected Open as busy");
    EXPECT_EQ(record[10], "rejected Open as busy");
    EXPECT_EQ(record[11].rfind("Open args=12 ", 0), 0u) << record[11];
    EXPECT_EQ(record.back(), "exit live=0 after Quit");
}

TEST_F(WordAutomation, AHungWordIsEndedAtTheLimitAndTheNextDocumentGetsAFreshOne) {
    Register(L"Word.Application", WordClass, L"hang-first");
    SetEnvironmentVariableW(L"HEXIA_OFFICE_TIMEOUT", L"3");
    const fs::path first = Place("一种智能温控装置.docx");
    fs::create_directories(root / "in" / "2");
    const fs::path second = root / "in" / "2" / PathFromUtf8("一种智能温控装置.docx");
    fs::copy_file(first, second);
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Split({first, second});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, FirstFailsLog("office转换超时，已被终止！"));
    EXPECT_LT(took, std::chrono::seconds(20));
    // The hung instance never came back from its export: it was ended. The
    // next document went to a new instance, set up as the first was.
    const std::vector<std::string> record = Record();
    ExpectCalls(record,
                Joined({{"created pid=[0-9]+"},
                        LockDown,
                        {"Visible put false", "Documents", "Count 0", "Open args=12 .* omitted=4",
                         "ExportAsFixedFormat args=2 " + AnyPdf + " 17", "hanging", "created pid=[0-9]+"},
                        LockDown,
                        {"Visible put false", "Documents", "Count 0", "Open args=12 .* omitted=4",
                         "ExportAsFixedFormat args=2 " + AnyPdf + " 17", "Range args=0", "Text",
                         "Documents.Close args=0"},
                        OptionsBack,
                        {"Quit args=0", "exit live=0 after Quit"}}));
    EXPECT_NE(record[0], record[12]);
    // Ended, not left hanging: its process is gone.
    const DWORD hungPid = static_cast<DWORD>(std::stoul(record[0].substr(record[0].find('=') + 1)));
    HANDLE hung = OpenProcess(SYNCHRONIZE, FALSE, hungPid);
    EXPECT_TRUE(hung == nullptr || WaitForSingleObject(hung, 0) == WAIT_OBJECT_0);
    if (hung)
        CloseHandle(hung);
}

TEST_F(WordAutomation, AProtectedDocumentFailsAtOnceAndTheNextConverts) {
    // Without a password in Open it would wait behind a hidden prompt until
    // the time limit, and be reported as timed out.
    Register(L"Word.Application", WordClass, L"password");
    SetEnvironmentVariableW(L"HEXIA_OFFICE_TIMEOUT", L"30");
    fs::create_directories(root / "in" / "protected");
    const fs::path locked = root / "in" / "protected" / PathFromUtf8("一种智能温控装置.docx");
    fs::copy_file(PathFromUtf8(Sample), locked);
    const fs::path open = Place("一种智能温控装置.docx");
    const auto start = std::chrono::steady_clock::now();
    const ProgramRun run = Split({locked, open});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, FirstFailsLog("office无法打开该文档，可能已加密、受密码保护或已损坏！"));
    EXPECT_LT(took, std::chrono::seconds(20));
    const std::vector<std::string> record = Record();
    EXPECT_EQ(std::count(record.begin(), record.end(), "wrong password"), 1)
        << ::testing::PrintToString(record);
    EXPECT_EQ(std::count(record.begin(), record.end(), "waiting for a password"), 0);
}

TEST_F(WordAutomation, ADocumentLinkedToANetworkShareIsNeverOpened) {
    // Word would fetch its picture from the share, signing in with the
    // user's credentials.
    Register(L"Word.Application", WordClass, L"normal");
    fs::create_directories(root / "in" / "share");
    const fs::path linked = root / "in" / "share" / PathFromUtf8("一种智能温控装置.docx");
    fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "office" / "linked-images.docx", linked);
    const fs::path docx = Place("一种智能温控装置.docx");
    const ProgramRun run = Split({linked, docx});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_EQ(run.out, FirstFailsLog("文档中有指向网络共享的链接，为免泄露网络凭据，未交office打开！"));
    const std::vector<std::string> record = Record();
    EXPECT_EQ(std::count_if(record.begin(), record.end(),
                            [](const std::string& line) { return line.rfind("Open ", 0) == 0; }),
              1)
        << ::testing::PrintToString(record);
}

TEST_F(WordAutomation, TheSuiteTheBatchStartedEndsWithTheProgramHoweverItEnds) {
    // The first export never returns, and the time limit is far: only the end
    // of hexia-split can end the suite.
    Register(L"Word.Application", WordClass, L"hang-first");
    SetEnvironmentVariableW(L"HEXIA_OFFICE_TIMEOUT", L"600");
    const fs::path docx = Place("一种智能温控装置.docx");
    std::wstring line = L"\"" + SplitProgramPath().wstring() + L"\" \"" + docx.wstring() + L"\"";
    SetEnvironmentVariableW(L"HEXIA_HOME", (root / "home").c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION split{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &split));
    SetEnvironmentVariableW(L"HEXIA_HOME", nullptr);
    CloseHandle(split.hThread);
    std::vector<std::string> lines;
    for (int wait = 0; wait < 400 && std::find(lines.begin(), lines.end(), "hanging") == lines.end();
         ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(root / "record.txt", std::ios::binary);
        lines.clear();
        for (std::string each; std::getline(in, each);)
            lines.push_back(each);
    }
    ASSERT_NE(std::find(lines.begin(), lines.end(), "hanging"), lines.end())
        << ::testing::PrintToString(lines);
    const DWORD serverPid = static_cast<DWORD>(std::stoul(lines[0].substr(lines[0].find('=') + 1)));
    HANDLE server = OpenProcess(SYNCHRONIZE, FALSE, serverPid);
    ASSERT_NE(server, nullptr);
    TerminateProcess(split.hProcess, 9);
    WaitForSingleObject(split.hProcess, 5000);
    CloseHandle(split.hProcess);
    EXPECT_EQ(WaitForSingleObject(server, 2000), static_cast<DWORD>(WAIT_OBJECT_0));
    TerminateProcess(server, 1); // not left to its own time-out when the job did not end it
    CloseHandle(server);
}

TEST_F(WordAutomation, WithoutAWorkingSuiteTheBatchSaysSo) {
    struct Case {
        const wchar_t* mode; // nullptr: nothing registered
        std::string log;
    };
    const Case cases[] = {
        {nullptr, NotStarted + "\r\n\r\n处理结束，共用时…秒！\r\n"},
        {L"refuse", NotStarted + "\r\n\r\n处理结束，共用时…秒！\r\n"},
        {L"fail-open", Started + "\r\n" + OneOfOne +
                           "\r\n××××PDF化失败：office无法打开该文档，可能已加密、受密码保护或已损坏！\r\n"
                           "\r\n说明书主题：   权项数：未获取\r\n"
                           "\r\n√√√√PDF化后共0页\r\n\r\n" +
                           Ended},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.mode ? Utf8FromPath(each.mode) : "none");
        if (each.mode)
            Register(L"Word.Application", WordClass, each.mode);
        const ProgramRun run = Split({Place("一种智能温控装置.docx")});
        EXPECT_EQ(run.exitCode, 1u);
        EXPECT_EQ(run.out, each.log);
        EXPECT_FALSE(
            fs::exists(root / "in" / PathFromUtf8("一种智能温控装置") / PathFromUtf8(SampleBooks[0].first)));
        if (each.mode && std::wstring(each.mode) == L"fail-open") {
            // What did open is closed and let go all the same.
            const std::vector<std::string> record = Record();
            ASSERT_GE(record.size(), 6u);
            EXPECT_EQ(record[record.size() - 6], "Documents.Close args=0");
            EXPECT_EQ(record[record.size() - 2], "Quit args=0");
            EXPECT_EQ(record.back(), "exit live=0 after Quit");
        }
        TearDown();
        registered.clear();
        SetUp();
    }
}

TEST_F(WordAutomation, TheUsersOwnWordAndDocumentAreLeftAsTheyWere) {
    // COM hands over the user's Word with a document open; the batch's own
    // document is open there for writing too.
    Register(L"Word.Application", WordClass, L"user-word");
    const fs::path docx = Place("一种智能温控装置.docx");
    HANDLE lock = CreateFileW(docx.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const ProgramRun run = Split({docx});
    CloseHandle(lock);
    EXPECT_EQ(run.out, Started + SampleLog(OneOfOne) + Ended);
    // Locked down before its first document as any instance; shown again,
    // with its alerts, once the batch sees whose Word it is; the document
    // opened read-only;
    // only the batch's document closed, unsaved; every setting given back as
    // the user had it; Word not told to quit; every object the batch had let go.
    ExpectCalls(Record(), Joined({{"created pid=[0-9]+"},
                                  LockDown,
                                  {"Visible put false", "Documents", "Count 1", "Visible put true",
                                   "put DisplayAlerts -1", "Count 1", OpenCall(Quoted(docx)), "Count 2",
                                   "ExportAsFixedFormat args=2 " + AnyPdf + " 17", "Range args=0", "Text",
                                   "Document.Close args=1 save=0", "put AutomationSecurity 1"},
                                  OptionsBack,
                                  {"exit live=0"}}));
}

} // namespace
} // namespace hexia
