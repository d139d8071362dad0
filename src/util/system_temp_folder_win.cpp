#include "util/system_temp_folder.h"

#include <windows.h>

#include <filesystem>
#include <string>

#include "util/utf8_path.h"

namespace hexia {

std::string SystemTempFolder() {
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length > folder.size())
        return {};
    folder.resize(length);
    // A drive root keeps its separator: "C:" alone would mean the drive's current folder.
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return Utf8FromPath(std::filesystem::path(folder));
}

} // namespace hexia
