// The version seeded into our office profiles, and the pipe sockets that
// killed offices leave behind.
#include "components/office/libreoffice/office_pipes.h"
#include "components/office/libreoffice/office_profile.h"
#include "components/office/libreoffice/profile_lockdown.h"

#include "components/office/office_test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the whole file byte for byte; a file that cannot be opened gives an empty string, which
// the checks below then fail on.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The exact item SeedProfileVersion is expected to write for "7.4", trailing newline included; the
// cases compare whole files against it.
const std::string Item74 =
    "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
    "oor:op=\"fuse\"><value>7.4</value></prop></item>\n";

TEST(SeedProfileVersion, RecordsTheVersionAndKeepsTheRest) {
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"x\">\n";
    const std::string other = "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop "
                              "oor:name=\"FirstRun\" oor:op=\"fuse\"><value>false</value></prop></item>\n";
    const std::string old =
        "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
        "oor:op=\"fuse\"><value>7.3</value></prop></item>\n";
    // An empty `after` means the test pins only that the item is present and the file is closed,
    // not the full text of a newly created file.
    const struct {
        const char* name;
        std::string before; // "" for no file
        std::string after;
    } cases[] = {
        {"fresh profile", "", ""},
        {"profile of a headless start", head + other + "</oor:items>\n",
         head + other + Item74 + "</oor:items>\n"},
        {"office upgraded", head + old + other + "</oor:items>\n", head + other + Item74 + "</oor:items>\n"},
        {"already seeded", head + Item74 + "</oor:items>\n", head + Item74 + "</oor:items>\n"},
    };
    // In "office upgraded", the 7.3 item is dropped and the 7.4 item is appended after the other
    // items, just before the closing tag, so the old entry is removed rather than edited in place.
    // In "already seeded", the file must come out unchanged.
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir.Path() / "profile" / "user" / "registrymodifications.xcu";
        if (!c.before.empty()) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << c.before;
        }
        // TempDir's operator/ gives a string path; the profile folder is passed, and the file
        // lives at user/registrymodifications.xcu inside it.
        EXPECT_TRUE(SeedProfileVersion(dir / "profile", "7.4")) << c.name;
        const std::string after = ReadAll(file);
        if (c.after.empty()) {
            EXPECT_NE(after.find(Item74), std::string::npos) << c.name << after;
            EXPECT_TRUE(after.ends_with("</oor:items>\n")) << c.name;
        } else {
            EXPECT_EQ(after, c.after) << c.name;
        }
        // Exactly one entry in the user folder means seeding leaves no temporary or backup file
        // beside the profile.
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
            << c.name;
    }
    TempDir dir;
    // A version holding a quote and angle brackets would break out of the value element, so the
    // call must fail without creating anything, not even the profile folder.
    EXPECT_FALSE(SeedProfileVersion(dir / "profile", "7.4\"><x"));
    EXPECT_FALSE(fs::exists(dir / "profile"));
}

// The program folder is passed, and the version is read from main.xcd in the sibling
// share/registry folder. With that file missing, the result is empty.
TEST(InstalledOfficeVersion, ReadsTheOfficesRegistryData) {
    TempDir dir;
    fs::create_directories(dir.Path() / "share" / "registry");
    fs::create_directories(dir.Path() / "program");
    EXPECT_EQ(InstalledOfficeVersion(dir / "program"), "");
    std::ofstream(dir.Path() / "share" / "registry" / "main.xcd")
        << "<prop oor:name=\"ooName\"><value>LibreOffice</value></prop>\n"
           "<prop oor:name=\"ooSetupVersion\">\n  <value>7.4</value>\n</prop>"
           "<prop oor:name=\"ooSetupVersionAboutBox\"><value>7.4.7.2</value></prop>";
    EXPECT_EQ(InstalledOfficeVersion(dir / "program"), "7.4");
    // This runs only where a system install exists, and checks only that its version is made of
    // digits and dots.
    if (fs::exists("/usr/lib/libreoffice/share/registry/main.xcd")) {
        const std::string installed = InstalledOfficeVersion("/usr/lib/libreoffice/program");
        EXPECT_FALSE(installed.empty());
        EXPECT_EQ(installed.find_first_not_of("0123456789."), std::string::npos) << installed;
    }
}

// Binding a Unix socket creates a socket file at the path, and closing the descriptor leaves that
// file behind, as a killed office does. Paths longer than sun_path are cut short by snprintf.
void MakeSocket(const fs::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
    ::close(fd);
}

TEST(RemoveStalePipeSockets, RemovesOnlyOursOfProcessesThatAreGone) {
    // A process that has come and gone, so its pid is free.
    const pid_t child = ::fork();
    // The child exits at once; once waitpid has reaped it, its pid names no process unless the
    // system hands it out again.
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());

    TempDir dir;
    const std::string uid = std::to_string(::getuid());
    // Stale means all three hold: this user's uid, the hexia marker, and a pid whose process is
    // gone.
    const std::string stale = "OSL_PIPE_" + uid + "_hexia_" + dead + "_1_123";
    const std::string kept[] = {
        "OSL_PIPE_" + uid + "_hexia_" + alive + "_1_123",                         // still driven
        "OSL_PIPE_" + uid + "_SingleOfficeIPC_abc",                               // the user's own office
        "OSL_PIPE_" + std::to_string(::getuid() + 1) + "_hexia_" + dead + "_1_1", // another user's
    };
    MakeSocket(dir.Path() / stale);
    for (const auto& name : kept) {
        MakeSocket(dir.Path() / name);
    }
    // Not a socket: never ours to remove.
    std::ofstream(dir.Path() / ("OSL_PIPE_" + uid + "_hexia_" + dead + "_2_9")) << "x";

    // The count of 1 is the stale socket alone. The live pid, the foreign-named pipe, the other
    // uid and the plain file all stay.
    EXPECT_EQ(RemoveStalePipeSockets(dir.Path().string(), ::getuid()), 1);
    EXPECT_FALSE(fs::exists(dir.Path() / stale));
    for (const auto& name : kept) {
        EXPECT_TRUE(fs::exists(dir.Path() / name)) << name;
    }
}

// The existing MacroSecurityLevel item with value 0 is removed rather than overridden, and the
// header without an encoding is kept as written.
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
    // Untouched items come first, then the settings in the order of the vector, each as a fuse
    // item before the closing tag.
    const std::string seeded =
        "<?xml version=\"1.0\"?>\n<oor:items>\n" + other +
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
        "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Writer/Content/Update\"><prop oor:name=\"Link\" "
        "oor:op=\"fuse\"><value>2</value></prop></item>\n</oor:items>\n";
    EXPECT_EQ(ReadAll(file), seeded);
    // Seeded once: a second batch leaves the file as it is.
    ASSERT_TRUE(SeedProfileSettings(dir / "profile", settings));
    // The same expected string shows that the second call appends no duplicates.
    EXPECT_EQ(ReadAll(file), seeded);
}

} // namespace
} // namespace hexia::office
