// Real conversions through the installed LibreOffice. Each costs a second or
// two, so there are few of them.
#include "components/office/libreoffice/libreoffice_word.h"

#include "components/office/docx_fixture.h"
#include "components/office/docx_text_reader.h"
#include "components/office/office_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string BreaksBody() {
    return "<w:p><w:r><w:t>权利要求书</w:t></w:r></w:p>"
           "<w:p><w:r><w:t>1. 一种装置。</w:t></w:r></w:p>"
           "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"
           "<w:p><w:r><w:t>说明书</w:t></w:r></w:p>"
           "<w:p><w:r><w:t>正文</w:t><w:tab/><w:t>x</w:t></w:r></w:p>"
           "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>节末</w:t></w:r></w:p>"
           "<w:p><w:r><w:t>说明书摘要</w:t></w:r></w:p><w:sectPr/>";
}

const std::string BreaksText = "权利要求书\r1. 一种装置。\r\f\r说明书\r正文\tx\r节末\f说明书摘要\r";

int PageCount(const std::string& pdf) {
    std::string info = testing::CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

std::string FirstPageText(const std::string& pdf) {
    return testing::CommandOutput("pdftotext -f 1 -l 1 '" + pdf + "' - 2>/dev/null");
}

// Office processes started with this profile.
std::vector<pid_t> OfficePids(const std::string& profile) {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (cmdline.find(profile) != std::string::npos && testing::ProcessAlive(std::stoi(name))) {
                pids.push_back(std::stoi(name));
            }
        }
    }
    return pids;
}

// The port that the fixtures' loopback links name.
constexpr int FixturePort = 47391;
const std::string Marker = "HEXIA-INCLUDED-FILE-5d1c";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the connections made to 127.0.0.1:`port` until it is destroyed, or
// for two minutes at most.
class LoopbackListener {
public:
    explicit LoopbackListener(int port) {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(socket_, 16) == 0;
        if (listening_) {
            thread_ = std::thread([this] { Serve(); });
        }
    }
    ~LoopbackListener() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(socket_);
    }
    bool Listening() const { return listening_; }
    int Connections() const { return connections_; }

private:
    void Serve() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!stop_ && std::chrono::steady_clock::now() < end) {
            pollfd waiting{socket_, POLLIN, 0};
            if (::poll(&waiting, 1, 100) == 1) {
                const int client = ::accept(socket_, nullptr, nullptr);
                if (client >= 0) {
                    ++connections_;
                    ::close(client);
                }
            }
        }
    }

    int socket_ = -1;
    bool listening_ = false;
    std::atomic<bool> stop_ = false;
    std::atomic<int> connections_ = 0;
    std::thread thread_;
};

// A 1×1 PNG, what "local.png" beside the document holds.
const unsigned char Png[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
                             0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01,
                             0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xde, 0x00, 0x00, 0x00,
                             0x0c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
                             0x00, 0x03, 0x01, 0x01, 0x00, 0xc9, 0xfe, 0x92, 0xef, 0x00, 0x00, 0x00,
                             0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class LibreOfficeConversion : public ::testing::TestWithParam<LibreOfficeOptions::Mode> {
protected:
    void SetUp() override {
        if (GetParam() == LibreOfficeOptions::Mode::SharedInstance && !SharedInstanceAvailable()) {
            GTEST_SKIP() << "built without UNO";
        }
        if (FindSoffice().empty()) {
            GTEST_FAIL() << "LibreOffice is not installed (scripts/setup installs it)";
        }
    }
};

// The calls a batch makes, on a DOCX and a .doc with page and section breaks.
TEST_P(LibreOfficeConversion, ConvertsDocxAndDocToPdfAndGivesTheirText) {
    TempDir dir;
    ASSERT_TRUE(testing::WriteDocx(dir / "申请.docx", BreaksBody()));
    fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "office/breaks.doc", dir / "旧 格式.doc");
    // A GBK name, as copied from Windows: not UTF-8, which the office insists on.
    const std::string gbkName = "\xc9\xea\xc7\xeb.docx";
    ASSERT_TRUE(testing::WriteDocx(dir / gbkName, BreaksBody()));

    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = GetParam();
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    word->put_Visible(false);
    auto documents = word->get_Documents();
    int position = 0;
    for (const std::string& name : {std::string("申请.docx"), std::string("旧 格式.doc"), gbkName}) {
        SCOPED_TRACE(name);
        std::string pdf = dir / (std::to_string(++position) + ".pdf");
        auto document = documents->Open(dir / name, false);
        ASSERT_EQ(document->ExportAsFixedFormat(pdf, wdExportFormatPDF), OfficeStatus::Ok);
        EXPECT_EQ(PageCount(pdf), 3);
        std::string firstPage = FirstPageText(pdf);
        EXPECT_NE(firstPage.find("权利要求书"), std::string::npos) << firstPage;
        EXPECT_EQ(firstPage.find("说明书"), std::string::npos) << firstPage;
        EXPECT_EQ(document->Range()->Text(), BreaksText);
    }
    // A broken file fails its export and gives no text; the batch goes on.
    std::ofstream(dir / "broken.docx") << "PK\x03\x04 cut short";
    auto broken = documents->Open(dir / "broken.docx");
    EXPECT_NE(broken->ExportAsFixedFormat(dir / "3.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_FALSE(fs::exists(dir / "3.pdf"));
    EXPECT_EQ(broken->Range()->Text(), "");

    documents->Close();
    word->Quit();
    EXPECT_TRUE(OfficePids(dir / "profile").empty());
}

// A .doc of a batch that writes Word files of its books: its .docx copy comes
// from the load that gave its PDF, holds the same text with the same breaks,
// and lays out to the same pages when converted again. The source is untouched.
TEST_P(LibreOfficeConversion, SavesADocAsDocxThatConvertsToTheSamePages) {
    TempDir dir;
    fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "office/breaks.doc", dir / "旧 格式.doc");
    const std::string original = ReadAll(dir / "旧 格式.doc");
    fs::create_directories(dir.Path() / "batch");
    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = GetParam();
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    BatchPlan plan;
    plan.workFolder = dir / "batch";
    plan.documents = {dir / "旧 格式.doc"};
    plan.docxCopies = true;
    word->PrepareBatch(plan);
    auto documents = word->get_Documents();
    auto document = documents->Open(dir / "旧 格式.doc", false);
    ASSERT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_EQ(document->Range()->Text(), BreaksText);
    ASSERT_EQ(document->SaveAsDocx(dir / "旧 格式.docx"), OfficeStatus::Ok);
    EXPECT_EQ(ReadAll(dir / "旧 格式.doc"), original);

    std::string text;
    ASSERT_EQ(ReadDocxMainText(dir / "旧 格式.docx", text), OfficeStatus::Ok);
    EXPECT_EQ(text, BreaksText);
    auto copy = documents->Open(dir / "旧 格式.docx", false);
    ASSERT_EQ(copy->ExportAsFixedFormat(dir / "2.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_EQ(PageCount(dir / "2.pdf"), PageCount(dir / "1.pdf"));
    documents->Close();
    word->Quit();
    EXPECT_TRUE(OfficePids(dir / "profile").empty());
}

// The shared instance is killed past the time limit, and one that went down
// between documents is replaced for the next.
TEST(LibreOfficeSharedInstance, SurvivesTimeOutAndCrash) {
    if (!SharedInstanceAvailable()) {
        GTEST_SKIP() << "built without UNO";
    }
    TempDir dir;
    ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", BreaksBody()));
    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = LibreOfficeOptions::Mode::SharedInstance;
    {
        options.timeLimit = std::chrono::milliseconds(1);
        auto word = CreateWordApplication(options);
        ASSERT_NE(word, nullptr);
        auto pids = OfficePids(options.profileFolder);
        ASSERT_EQ(pids.size(), 1u);
        auto document = word->get_Documents()->Open(dir / "a.docx");
        EXPECT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::TimedOut);
        EXPECT_FALSE(fs::exists(dir / "1.pdf"));
        EXPECT_TRUE(testing::ProcessGone(pids[0]));
        word->Quit();
    }
    options.timeLimit = std::chrono::seconds(120);
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    auto pids = OfficePids(options.profileFolder);
    ASSERT_EQ(pids.size(), 1u);
    ::kill(pids[0], SIGKILL);
    // The office is this process's child: wait until it can be reaped (its
    // threads all gone), without reaping it.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(pids[0]), &info, WEXITED | WNOWAIT), 0);
    auto document = word->get_Documents()->Open(dir / "a.docx");
    EXPECT_EQ(document->ExportAsFixedFormat(dir / "2.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_EQ(PageCount(dir / "2.pdf"), 3);
    word->Quit();
    EXPECT_TRUE(OfficePids(options.profileFolder).empty());
}

// A reviewer's comments (tests/fixtures/office/commented.docx, made by
// scripts/fixtures/make-commented-fixture): the office must not build their
// side windows, which an office without its user interface files cannot. The
// shared instance that converted it is still the one running.
TEST_P(LibreOfficeConversion, ADocumentWithCommentsConverts) {
    TempDir dir;
    fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "office/commented.docx", dir / "commented.docx");
    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = GetParam();
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    const auto offices = OfficePids(dir / "profile");
    auto document = word->get_Documents()->Open(dir / "commented.docx");
    ASSERT_EQ(document->ExportAsFixedFormat(dir / "1.pdf", wdExportFormatPDF), OfficeStatus::Ok);
    EXPECT_EQ(PageCount(dir / "1.pdf"), 2);
    EXPECT_EQ(OfficePids(dir / "profile"), offices);
    word->Quit();
}

// The real office as the shared instance, but unable to write a file of
// more than a kilobyte once its profile is made: it fails every document's
// PDF (it dies of SIGXFSZ or its store fails), and the document is converted
// once more by an soffice process of its own, on a profile of its own.
TEST(LibreOfficeSharedInstance, ADocumentItFailsGoesToAnSofficeProcess) {
    if (!SharedInstanceAvailable()) {
        GTEST_SKIP() << "built without UNO";
    }
    const std::string soffice = FindSoffice();
    ASSERT_FALSE(soffice.empty());
    const fs::path program = fs::canonical(soffice).parent_path();
    TempDir dir;
    fs::create_directories(dir.Path() / "program");
    testing::WriteScript(dir / "program/soffice.bin", "if [ -e '" + dir / "limit" +
                                                          "' ]; then ulimit -f 1; fi\n" + "exec '" +
                                                          (program / "soffice.bin").string() + "' \"$@\"");
    LibreOfficeOptions options;
    options.sofficePath = testing::WriteScript(dir / "program/soffice", "exec '" + soffice + "' \"$@\"");
    options.profileFolder = dir / "profile";
    options.mode = LibreOfficeOptions::Mode::Automatic;
    ASSERT_TRUE(testing::WriteDocx(dir / "a.docx", BreaksBody()));
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "limited" : "the first start makes the profile");
        if (limited) {
            std::ofstream(dir / "limit") << "";
        }
        auto word = CreateWordApplication(options);
        ASSERT_NE(word, nullptr);
        const std::string pdf = dir / (limited ? "2.pdf" : "1.pdf");
        auto document = word->get_Documents()->Open(dir / "a.docx");
        ASSERT_EQ(document->ExportAsFixedFormat(pdf, wdExportFormatPDF), OfficeStatus::Ok);
        EXPECT_EQ(PageCount(pdf), 3);
        EXPECT_EQ(fs::is_directory(dir.Path() / "profile-process"), limited);
        word->Quit();
        EXPECT_TRUE(OfficePids(dir / "profile").empty());
    }
}

// Documents from outside that try to reach beyond themselves while they are
// converted: fields that include a file or a picture, pictures linked to a
// loopback address, to a file beside the document and to a network share,
// and Basic macros bound to the open event (tests/fixtures/office, made by
// scripts/fixtures/make-untrusted-fixtures). Nothing they name may be read,
// fetched or run.
TEST_P(LibreOfficeConversion, UntrustedDocumentsReadNoFileFetchNoAddressAndRunNoMacro) {
    TempDir dir;
    const char* const fixtures[] = {"include-fields.docx", "linked-images.docx", "open-macro.doc",
                                    "open-macro-flat.doc"};
    for (const char* name : fixtures) {
        fs::copy_file(fs::path(HEXIA_FIXTURE_DIR) / "office" / name, dir.Path() / name);
    }
    std::ofstream(dir / "marker.txt") << Marker << "\n";
    std::ofstream(dir / "local.png", std::ios::binary).write(reinterpret_cast<const char*>(Png), sizeof Png);
    const std::string trace = dir / "macro-ran.txt";
    ::setenv("HEXIA_MACRO_TRACE", trace.c_str(), 1);
    LoopbackListener listener(FixturePort);
    ASSERT_TRUE(listener.Listening()) << "127.0.0.1:" << FixturePort << " is taken";

    LibreOfficeOptions options;
    options.profileFolder = dir / "profile";
    options.mode = GetParam();
    auto word = CreateWordApplication(options);
    ASSERT_NE(word, nullptr);
    auto documents = word->get_Documents();
    int position = 0;
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        const std::string pdf = dir / (std::to_string(++position) + ".pdf");
        auto document = documents->Open(dir / name, false);
        const OfficeStatus status = document->ExportAsFixedFormat(pdf, wdExportFormatPDF);
        const std::string text = document->Range() ? document->Range()->Text() : "";
        EXPECT_EQ(text.find(Marker), std::string::npos) << text;
        if (std::string(name).find(".docx") != std::string::npos) {
            ASSERT_EQ(status, OfficeStatus::Ok);
            const std::string pdfText = testing::CommandOutput("pdftotext '" + pdf + "' - 2>/dev/null");
            EXPECT_NE(pdfText.find("权利要求书"), std::string::npos) << pdfText;
            EXPECT_EQ(pdfText.find(Marker), std::string::npos) << pdfText;
            // No picture in the book: neither fetched nor read from beside the document.
            const std::string images = testing::CommandOutput("pdfimages -list '" + pdf + "' 2>/dev/null");
            EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
        }
    }
    documents->Close();
    word->Quit();
    ::unsetenv("HEXIA_MACRO_TRACE");
    EXPECT_EQ(listener.Connections(), 0);
    EXPECT_FALSE(fs::exists(trace)) << ReadAll(trace);
}

INSTANTIATE_TEST_SUITE_P(Modes, LibreOfficeConversion,
                         ::testing::Values(LibreOfficeOptions::Mode::ProcessPerConversion,
                                           LibreOfficeOptions::Mode::SharedInstance),
                         [](const ::testing::TestParamInfo<LibreOfficeOptions::Mode>& mode) {
                             return mode.param == LibreOfficeOptions::Mode::SharedInstance
                                        ? "SharedInstance"
                                        : "ProcessPerConversion";
                         });

} // namespace
} // namespace hexia::office
