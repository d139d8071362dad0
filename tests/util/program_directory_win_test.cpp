#include "util/program_directory.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "util/utf8_path.h"

namespace hexia {
namespace {

// Sets HEXIA_HOME for one test and restores what was there before.
class HomeVariable {
public:
    HomeVariable() {
        if (const wchar_t* value = _wgetenv(L"HEXIA_HOME"))
            saved = value;
    }
    ~HomeVariable() { Set(saved ? saved->c_str() : L""); }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;
    static void Set(const wchar_t* value) { _wputenv_s(L"HEXIA_HOME", value); }

private:
    std::optional<std::wstring> saved;
};

TEST(ProgramDirectory, HexiaHomeWinsWithoutTrailingSeparators) {
    HomeVariable guard;
    for (const wchar_t* home : {L"D:\\禾匣\\\\", L"D:\\禾匣/", L"D:/禾匣"}) {
        HomeVariable::Set(home);
        EXPECT_EQ(ProgramDirectory(), "D:\\禾匣");
    }
    HomeVariable::Set(L"D:\\");
    EXPECT_EQ(ProgramDirectory(), "D:\\");
}

TEST(ProgramDirectory, RelativeHexiaHomeIsMadeAbsolute) {
    HomeVariable guard;
    HomeVariable::Set(L"home");
    EXPECT_EQ(ProgramDirectory(), Utf8FromPath(std::filesystem::current_path() / "home"));
}

TEST(ProgramDirectory, FolderOfTheExecutableOtherwise) {
    HomeVariable guard;
    HomeVariable::Set(L"");
    const std::string folder = ProgramDirectory();
    // This test program lies in that folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromUtf8(folder + "\\test_util.exe"))) << folder;
}

} // namespace
} // namespace hexia
