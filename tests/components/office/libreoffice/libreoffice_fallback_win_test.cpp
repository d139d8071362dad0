// soffice.exe is found through the install folder that LibreOffice records in
// the registry, when it is not on the PATH.
#include "components/office/libreoffice/libreoffice_word.h"

#include "util/utf8_path.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>

namespace hexia::office {
namespace {

namespace fs = std::filesystem;

TEST(FindSofficeOnWindows, TakesTheRegisteredInstallFolder) {
    const fs::path folder = fs::temp_directory_path() / L"hexia-lo-程序" / "program";
    fs::create_directories(folder);
    std::ofstream(folder / "soffice.exe") << "MZ";
    const wchar_t* oldPath = _wgetenv(L"PATH");
    const std::wstring path = oldPath == nullptr ? L"" : oldPath;
    SetEnvironmentVariableW(L"PATH", L"C:\\nonexistent");

    EXPECT_EQ(FindSoffice(), "");
    const wchar_t* key = L"Software\\LibreOffice\\UNO\\InstallPath";
    const std::wstring value = folder.wstring();
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, key, nullptr, REG_SZ, value.c_str(),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    EXPECT_EQ(FindSoffice(), Utf8FromPath(folder / "soffice.exe"));

    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\LibreOffice");
    SetEnvironmentVariableW(L"PATH", path.c_str());
    fs::remove_all(folder.parent_path());
}

} // namespace
} // namespace hexia::office
