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

} // namespace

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
    // Long paths are allowed: grow the buffer until the name fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return WithoutTrailingSeparators(Utf8FromPath(fs::path(name).parent_path()));
}

} // namespace hexia
