// Documents from outside that try to reach beyond themselves while LibreOffice
// converts them: fields that include a file or a picture, pictures linked to a
// loopback address, to a file beside the document and to a network share, and
// Basic macros bound to the open event (tests/fixtures/office, made by
// scripts/fixtures/make-untrusted-fixtures). Nothing they name may be read,
// fetched or run, through UNO and through soffice --convert-to alike.
#include "components/office/libreoffice/libreoffice_word.h"
#include "components/office/libreoffice/profile_lockdown.h"

#include "components/office/office_test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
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

class UntrustedDocuments : public ::testing::TestWithParam<LibreOfficeOptions::Mode> {};

TEST_P(UntrustedDocuments, ReadNoFileFetchNoAddressAndRunNoMacro) {
    if (GetParam() == LibreOfficeOptions::Mode::SharedInstance && !SharedInstanceAvailable()) {
        GTEST_SKIP() << "built without UNO";
    }
    if (FindSoffice().empty()) {
        GTEST_FAIL() << "LibreOffice is not installed (scripts/setup installs it)";
    }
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

INSTANTIATE_TEST_SUITE_P(Modes, UntrustedDocuments,
                         ::testing::Values(LibreOfficeOptions::Mode::ProcessPerConversion,
                                           LibreOfficeOptions::Mode::SharedInstance),
                         [](const ::testing::TestParamInfo<LibreOfficeOptions::Mode>& mode) {
                             return mode.param == LibreOfficeOptions::Mode::SharedInstance
                                        ? "SharedInstance"
                                        : "ProcessPerConversion";
                         });

TEST(SeedProfileSettings, ReplacesEarlierValuesAndKeepsTheRest) {
    TempDir dir;
    const fs::path file = dir.Path() / "profile" / "user" / "registrymodifications.xcu";
    fs::create_directories(file.parent_path());
    const std::string other = "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop "
                              "oor:name=\"FirstRun\" oor:op=\"fuse\"><value>false</value></prop></item>\n";
    const std::string low =
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
        "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>0</value></prop></item>\n";
    std::ofstream(file) << "<?xml version=\"1.0\"?>\n<oor:items>\n" << low << other << "</oor:items>\n";
    const std::vector<ProfileSetting> settings = {
        {"/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "3"},
        {"/org.openoffice.Office.Writer/Content/Update", "Link", "2"}};
    ASSERT_TRUE(SeedProfileSettings(dir / "profile", settings));
    const std::string seeded =
        "<?xml version=\"1.0\"?>\n<oor:items>\n" + other +
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
        "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Writer/Content/Update\"><prop oor:name=\"Link\" "
        "oor:op=\"fuse\"><value>2</value></prop></item>\n</oor:items>\n";
    EXPECT_EQ(ReadAll(file), seeded);
    // Seeded once: a second batch leaves the file as it is.
    ASSERT_TRUE(SeedProfileSettings(dir / "profile", settings));
    EXPECT_EQ(ReadAll(file), seeded);
}

} // namespace
} // namespace hexia::office
