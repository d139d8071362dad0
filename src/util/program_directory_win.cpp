#include "util/program_directory.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "util/utf8_path.h"

namespace hexia {

namespace {

std::string WithoutTrailingSeparators(std::string folder) {
    // A drive root keeps its separator: "C:" alone would mean the drive's current folder.
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    return folder;
}

// Whether a file can be made in folder: a probe that is gone again when closed.
bool IsWritableFolder(const std::filesystem::path& folder) {
    const std::filesystem::path probe = folder / L".hexia-write-probe";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// %LOCALAPPDATA%\hexia, made when missing; empty when there is no such folder.
std::filesystem::path LocalAppDataFolder() {
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (local == nullptr || *local == L'\0')
        return {};
    const std::filesystem::path folder = std::filesystem::path(local) / L"hexia";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return error ? std::filesystem::path() : folder;
}

} // namespace

std::string ProgramPath() {
    // Long paths are allowed: grow the buffer until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return Utf8FromPath(std::filesystem::path(name));
        }
        name.resize(name.size() * 2);
    }
}

std::string ProgramDirectory() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (const wchar_t* home = _wgetenv(L"HEXIA_HOME"); home != nullptr && *home != L'\0') {
        // Made absolute, so that the temp folder under it passes the absolute
        // path test before it is emptied.
        fs::path folder = fs::absolute(fs::path(home), error);
        if (error)
            folder = fs::path(home);
        return WithoutTrailingSeparators(Utf8FromPath(folder.make_preferred()));
    }
    const std::string program = ProgramPath();
    if (program.empty())
        return {};
    const fs::path folder = PathFromUtf8(program).parent_path();
    // Unpacked where the user may not write (under Program Files, say), the
    // program keeps its temp and config folders in the user's own profile.
    if (!IsWritableFolder(folder)) {
        if (const fs::path local = LocalAppDataFolder(); !local.empty())
            return WithoutTrailingSeparators(Utf8FromPath(local));
    }
    return WithoutTrailingSeparators(Utf8FromPath(folder));
}

std::string ConfigDirectory() {
    return ProgramDirectory();
}

} // namespace hexia
