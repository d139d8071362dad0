#include "batch/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

class TempFolder : public testing::Test {
protected:
    fs::path root;
    fs::path temp;

    void SetUp() override {
        root = fs::temp_directory_path() / ("hexia-temp-" + std::to_string(GetCurrentProcessId()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        temp = root / L"临时";
    }
    void TearDown() override {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
             it.increment(error))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(root, error);
    }
    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "x";
    }
    static std::string Text(const fs::path& path) { return Utf8FromPath(path); }
    std::vector<std::string> Left() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp))
            if (entry.path().filename() != TempLockFileName)
                names.push_back(Utf8FromPath(entry.path().filename()));
        return names;
    }
};

TEST_F(TempFolder, ResetEmptiesTheFolderAndLeavesItPresent) {
    for (const std::string suffix : {"", "\\"}) {
        Touch(temp / "1.pdf");
        Touch(temp / L"子目录" / "deeper" / "x.pdf");
        SetFileAttributesW((temp / "1.pdf").c_str(), FILE_ATTRIBUTE_READONLY);
        ResetTempFolder(Text(temp) + suffix);
        EXPECT_TRUE(fs::is_directory(temp));
        EXPECT_TRUE(Left().empty()) << suffix;
    }
}

TEST_F(TempFolder, ResetLeavesOtherPathsAlone) {
    Touch(temp / "1.pdf");
    const fs::path saved = fs::current_path();
    fs::current_path(root);
    ResetTempFolder(Text(temp.filename()));
    fs::current_path(saved);
    EXPECT_EQ(Left(), std::vector<std::string>{"1.pdf"});
    ResetTempFolder("C:\\");
    ResetTempFolder("C:");
    EXPECT_TRUE(fs::is_directory("C:\\windows"));
}

TEST_F(TempFolder, ResetNeverDeletesARunningBatchsFiles) {
    Touch(temp / "stale" / "1.pdf");
    BatchTempFolder other(Text(temp));
    ASSERT_TRUE(other.Ready());
    EXPECT_TRUE(other.Path().ends_with("\\"));
    Touch(PathFromUtf8(other.Path() + "1.pdf"));
    {
        BatchTempFolder mine(Text(temp));
        ASSERT_TRUE(mine.Ready());
        ASSERT_NE(mine.Path(), other.Path());
        mine.Remove();
        ResetTempFolder(Text(temp));
    }
    EXPECT_TRUE(fs::exists(PathFromUtf8(other.Path() + "1.pdf")));
    EXPECT_TRUE(fs::exists(temp / "stale" / "1.pdf"));

    other.Remove();
    ResetTempFolder(Text(temp));
    EXPECT_TRUE(Left().empty());
}

} // namespace
} // namespace hexia
