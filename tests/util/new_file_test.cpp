#include "util/new_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "util/utf8_path.h"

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
    const fs::path root =
        fs::temp_directory_path() / ("hexia-new-file-" + std::to_string(UnguessableNumber()));
    fs::create_directories(root);
    const auto text = [&](const std::string& name) { return Utf8FromPath(root / PathFromUtf8(name)); };
    std::ofstream(root / "victim") << "victim";
    std::ofstream(root / "existing") << "existing";
    std::vector<std::string> taken = {"existing", "新.part"};
    std::error_code noLinks;
    fs::create_symlink(root / "victim", root / "link", noLinks);
    fs::create_symlink(root / "nowhere", root / "dangling", noLinks);
    // Links need a privilege on Windows; the test of existing files still holds.
    if (!noLinks)
        taken.insert(taken.end(), {"link", "dangling"});

    EXPECT_TRUE(WriteNewFile(text("新.part"), "book"));
    for (const std::string& name : taken)
        EXPECT_FALSE(WriteNewFile(text(name), "attack")) << name;
    EXPECT_EQ(Contents(root / PathFromUtf8("新.part")), "book");
    EXPECT_EQ(Contents(root / "victim"), "victim");
    EXPECT_EQ(Contents(root / "existing"), "existing");
    EXPECT_FALSE(fs::exists(root / "nowhere"));
    // A folder that is not there: nothing is made.
    EXPECT_FALSE(WriteNewFile(text("missing/new"), "book"));
    EXPECT_FALSE(fs::exists(root / "missing"));
    fs::remove_all(root);
}

TEST(UnguessableNumber, DiffersFromCallToCall) {
    EXPECT_NE(UnguessableNumber(), UnguessableNumber());
}

} // namespace
} // namespace hexia
