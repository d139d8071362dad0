// On Windows the entries are verbs of the current user's classes, under
// HKCU\Software\Classes\SystemFileAssociations\<ext>\shell\hexia: they apply
// to the file type whatever program opens it, and need no administrator rights.
#include "app/context_menu_entries.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>

#include "util/utf8_path.h"

namespace hexia {

namespace {

constexpr const wchar_t* AssociationsKey = L"Software\\Classes\\SystemFileAssociations\\";
constexpr const wchar_t* VerbKey = L"\\shell\\hexia";

std::wstring Wide(const std::string& text) {
    return PathFromUtf8(text).wstring();
}

std::string Utf8(const std::wstring& wide) {
    return Utf8FromPath(std::filesystem::path(wide));
}

std::string Reason(LONG status) {
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::wstring text = length > 0 ? std::wstring(message, length) : std::wstring();
    LocalFree(message);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return (text.empty() ? std::string() : Utf8(text) + " ") + "(" + std::to_string(status) + ")";
}

LONG SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// The verb: its text, the program's icon, one process for the whole
// selection (Player), and the command with the file.
LONG WriteVerb(const std::wstring& path, const std::wstring& program) {
    HKEY verb = nullptr;
    LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &verb, nullptr);
    if (status != ERROR_SUCCESS)
        return status;
    status = SetText(verb, nullptr, Wide(ContextMenuText));
    if (status == ERROR_SUCCESS)
        status = SetText(verb, L"Icon", L"\"" + program + L"\",0");
    if (status == ERROR_SUCCESS)
        status = SetText(verb, L"MultiSelectModel", L"Player");
    HKEY command = nullptr;
    if (status == ERROR_SUCCESS)
        status = RegCreateKeyExW(verb, L"command", 0, nullptr, 0, KEY_WRITE, nullptr, &command, nullptr);
    if (status == ERROR_SUCCESS) {
        status = SetText(command, nullptr, L"\"" + program + L"\" \"%1\"");
        RegCloseKey(command);
    }
    RegCloseKey(verb);
    return status;
}

} // namespace

std::vector<std::string> ApplyContextMenuEntries(const SettingsOptions& options,
                                                 const std::string& programPath) {
    std::vector<std::string> failures;
    const std::wstring program = Wide(programPath);
    for (const auto& [extension, wanted] : {std::pair{L".doc", options.xz1}, std::pair{L".docx", options.xz1},
                                            std::pair{L".pdf", options.xz2}}) {
        const std::wstring path = std::wstring(AssociationsKey) + extension + VerbKey;
        const std::string name = "HKEY_CURRENT_USER\\" + Utf8(path);
        if (wanted) {
            if (program.empty()) {
                failures.push_back("无法写入 " + name + "：本程序的路径未知");
            } else if (const LONG status = WriteVerb(path, program); status != ERROR_SUCCESS) {
                failures.push_back("无法写入 " + name + "：" + Reason(status));
            }
        } else if (const LONG status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
                   status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            // Only the verb key and its command go: the folders above it may
            // hold verbs of other programs.
            failures.push_back("无法删除 " + name + "：" + Reason(status));
        }
    }
    // Explorer caches the verbs of file types; this tells it to read them again.
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return failures;
}

} // namespace hexia
