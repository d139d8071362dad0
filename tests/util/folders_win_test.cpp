#include "util/folders.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "util/utf8_path.h"

namespace hexia {
namespace {

namespace fs = std::filesystem;

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               (std::string("hexia-folders-") + info->name() + "-" + std::to_string(GetCurrentProcessId()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::end(it);
             it.increment(error))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        fs::remove_all(root, error);
    }
    static void WriteFile(const fs::path& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
        std::ofstream(path) << "x";
        SetFileAttributesW(path.c_str(), attributes);
    }
    // The path as the program passes it: UTF-8 with "\".
    static std::string Text(const fs::path& path) { return Utf8FromPath(fs::path(path).make_preferred()); }

    fs::path root;
};

TEST_F(FoldersTest, CreateFolderTreeMakesEveryMissingLevel) {
    const fs::path target = root / L"输出" / "a" / "b";
    EXPECT_TRUE(CreateFolderTree(Text(target) + "\\"));
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(FolderExists(Text(target)));
    EXPECT_TRUE(FolderExists(Text(target) + "\\"));
    WriteFile(target / L"申请.pdf");
    EXPECT_FALSE(CreateFolderTree(Text(target / L"申请.pdf")));
    EXPECT_FALSE(FolderExists(Text(target / L"申请.pdf")));
}

TEST_F(FoldersTest, DeleteFolderTreeRemovesEverythingWithOrWithoutTrailingSeparator) {
    for (const std::string suffix : {"", "\\"}) {
        SCOPED_TRACE("suffix '" + suffix + "'");
        const fs::path tree = root / L"临时";
        fs::create_directories(tree / L"子目录" / L"更深");
        WriteFile(tree / "1.pdf");
        WriteFile(tree / "hidden.pdf", FILE_ATTRIBUTE_HIDDEN);
        WriteFile(tree / L"子目录" / L"更深" / L"只读.pdf", FILE_ATTRIBUTE_READONLY);
        SetFileAttributesW((tree / L"子目录").c_str(), FILE_ATTRIBUTE_READONLY);

        EXPECT_TRUE(DeleteFolderTree(Text(tree) + suffix));
        EXPECT_FALSE(fs::exists(tree));
        EXPECT_TRUE(fs::is_directory(root));
    }
}

TEST_F(FoldersTest, DeleteFolderTreeRefusesWhatIsNotAnAbsoluteFolder) {
    WriteFile(root / "file.txt");
    fs::create_directory(root / "sub");
    const fs::path cwd = fs::current_path();
    fs::current_path(root);
    for (const char* path : {"sub", ".\\sub", "\\sub", ""})
        EXPECT_FALSE(DeleteFolderTree(path)) << path;
    fs::current_path(cwd);
    EXPECT_TRUE(fs::is_directory(root / "sub"));
    EXPECT_FALSE(DeleteFolderTree(Text(root / "missing")));
    EXPECT_FALSE(DeleteFolderTree(Text(root / "file.txt")));
    EXPECT_TRUE(fs::is_regular_file(root / "file.txt"));
}

TEST_F(FoldersTest, FolderToDeleteRefusesDriveRootsHoweverWritten) {
    for (const char* path : {"C:\\", "C:/", "C:\\\\", "C:\\.", "C:\\..", "C:\\windows\\..",
                             "C:\\.\\windows\\..\\", "\\\\server\\share\\folder"})
        EXPECT_EQ(FolderToDelete(path), "") << path;
    fs::create_directories(root / "a");
    EXPECT_EQ(FolderToDelete(Text(root / "a" / "." / ".." / "a") + "\\\\"), Text(root / "a"));
}

TEST_F(FoldersTest, DeleteFolderTreeRemovesLinksButNotTheirTargets) {
    const fs::path outside = root / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "keep.txt");
    const fs::path tree = root / "temp";
    fs::create_directory(tree);
    std::error_code error;
    fs::create_directory_symlink(outside, tree / "folder-link", error);
    if (error)
        GTEST_SKIP() << "no symbolic links here: " << error.message();

    EXPECT_FALSE(DeleteFolderTree(Text(tree / "folder-link")));
    EXPECT_TRUE(DeleteFolderTree(Text(tree)));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::is_regular_file(outside / "keep.txt"));
}

} // namespace
} // namespace hexia
