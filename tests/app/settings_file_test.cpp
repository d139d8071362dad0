#include "app/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

namespace hexia {
namespace {

namespace fs = std::filesystem;

// The line ending of a file this program starts.
#ifdef _WIN32
const std::string Eol = "\r\n";
#else
const std::string Eol = "\n";
#endif

// The third option, the Word files of the books, is stored as the first two
// are: only "1" sets it, a missing key clears it, and saving writes all three.
TEST(SettingsFile, EachOptionReadsAndWritesAlike) {
    const fs::path root = fs::temp_directory_path() / ("hexia-options-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "config");
    const std::string program = root.string();
    struct Case {
        const char* name;
        std::string file;
        bool xz1, xz2, xz3;
    };
    const Case cases[] = {
        {"older file without xz3", "[config]\nxz1=1\nxz2=1\n", true, true, false},
        {"xz3 alone", "[config]\nxz3=1\n", false, false, true},
        {"only 1 sets it", "[config]\nxz1=yes\nxz2=\nxz3=true\n", false, false, false},
        {"names in other case", "[CONFIG]\r\nXZ3 = 1\r\n", false, false, true},
        {"in another section", "[other]\nxz3=1\n", false, false, false},
    };
    for (const Case& c : cases) {
        std::ofstream(root / "config" / "config.ini", std::ios::binary | std::ios::trunc) << c.file;
        const SettingsOptions read = ReadSettingsOptions(program);
        EXPECT_EQ(read.xz1, c.xz1) << c.name;
        EXPECT_EQ(read.xz2, c.xz2) << c.name;
        EXPECT_EQ(read.xz3, c.xz3) << c.name;
    }
    for (const SettingsOptions& written :
         {SettingsOptions{false, false, true}, SettingsOptions{true, true, false}}) {
        fs::remove(root / "config" / "config.ini");
        EXPECT_TRUE(WriteSettingsOptions(program, written));
        std::ifstream in(root / "config" / "config.ini", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
                  "[config]" + Eol + "xz1=" + (written.xz1 ? "1" : "0") + Eol +
                      "xz2=" + (written.xz2 ? "1" : "0") + Eol + "xz3=" + (written.xz3 ? "1" : "0") + Eol);
        const SettingsOptions read = ReadSettingsOptions(program);
        EXPECT_EQ(std::tuple(read.xz1, read.xz2, read.xz3),
                  std::tuple(written.xz1, written.xz2, written.xz3));
    }
    fs::remove_all(root);
}

// A config folder that is a link is neither read nor written through.
TEST(SettingsFile, ConfigFolderThatIsALinkIsLeftAlone) {
    const fs::path root = fs::temp_directory_path() / ("hexia-settings-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "elsewhere");
    const std::string stored = "[config]\nxz1=1\nxz2=1\n";
    std::ofstream(root / "elsewhere" / "config.ini") << stored;
    fs::create_directories(root / "program");
    std::error_code error;
    fs::create_directory_symlink(root / "elsewhere", root / "program" / "config", error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();

    const std::string program = (root / "program").string();
    const SettingsOptions read = ReadSettingsOptions(program);
    EXPECT_FALSE(read.xz1 || read.xz2);
    EXPECT_FALSE(WriteSettingsOptions(program, {}));
    std::ifstream in(root / "elsewhere" / "config.ini");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stored);

    // A folder of its own works as before.
    fs::remove(root / "program" / "config");
    fs::create_directory(root / "program" / "config");
    EXPECT_TRUE(WriteSettingsOptions(program, {true, false}));
    EXPECT_TRUE(ReadSettingsOptions(program).xz1);
    fs::remove_all(root);
}

} // namespace
} // namespace hexia
