#include "app/settings_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace hexia {
namespace {

namespace fs = std::filesystem;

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
