#include "util/new_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hexia {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Whatever stands at the name, a file or a link (to a file or to nowhere), is
// neither written nor followed: the write fails and leaves all as it was.
TEST(WriteNewFile, WritesOnlyAFileThatItCreates) {
    const fs::path root = fs::temp_directory_path() / ("hexia-new-file-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    std::ofstream(root / "victim") << "victim";
    std::ofstream(root / "existing") << "existing";
    fs::create_symlink(root / "victim", root / "link");
    fs::create_symlink(root / "nowhere", root / "dangling");

    EXPECT_TRUE(WriteNewFile((root / "new").string(), "book"));
    EXPECT_EQ(Contents(root / "new"), "book");
    for (const char* name : {"existing", "link", "dangling", "new"})
        EXPECT_FALSE(WriteNewFile((root / name).string(), "attack")) << name;
    EXPECT_EQ(Contents(root / "victim"), "victim");
    EXPECT_EQ(Contents(root / "existing"), "existing");
    EXPECT_EQ(Contents(root / "new"), "book");
    EXPECT_FALSE(fs::exists(root / "nowhere"));
    EXPECT_TRUE(fs::is_symlink(root / "link"));
    // A folder that cannot be written to leaves nothing behind.
    EXPECT_FALSE(WriteNewFile((root / "missing" / "new").string(), "book"));
    fs::remove_all(root);
}

TEST(UnguessableNumber, DiffersFromCallToCall) {
    EXPECT_NE(UnguessableNumber(), UnguessableNumber());
}

} // namespace
} // namespace hexia
