// Where LibreOffice is installed on Windows. The UNO SDK needs MSVC's ABI, so
// this build drives soffice.exe as a process per conversion.
#include "components/office/libreoffice/libreoffice_fallback.h"

#include "components/office/libreoffice/libreoffice_word.h"
#include "util/utf8_path.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

std::wstring Environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value == nullptr ? std::wstring() : std::wstring(value);
}

std::string Utf8(const std::wstring& text) {
    return Utf8FromPath(fs::path(text));
}

// The program folder that LibreOffice's installer records, per user or per
// machine, in the 64-bit and the 32-bit view of the registry.
std::vector<std::string> RegisteredFolders() {
    std::vector<std::string> folders;
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        for (DWORD view : {DWORD(RRF_SUBKEY_WOW6464KEY), DWORD(RRF_SUBKEY_WOW6432KEY)}) {
            wchar_t value[MAX_PATH * 2];
            DWORD size = sizeof value;
            if (RegGetValueW(root, L"Software\\LibreOffice\\UNO\\InstallPath", nullptr, RRF_RT_REG_SZ | view,
                             nullptr, value, &size) == ERROR_SUCCESS &&
                value[0] != L'\0') {
                folders.push_back(Utf8(value));
            }
        }
    }
    return folders;
}

} // namespace

bool IsProgramFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(PathFromUtf8(path), error);
}

std::string FindSoffice() {
    std::vector<std::string> folders = RegisteredFolders();
    for (const wchar_t* programFiles : {L"ProgramFiles", L"ProgramW6432", L"ProgramFiles(x86)"}) {
        const std::wstring base = Environment(programFiles);
        if (!base.empty()) {
            folders.push_back(Utf8(base + L"\\LibreOffice\\program"));
        }
    }
    return FindSoffice(Utf8(Environment(L"PATH")), folders);
}

std::string DefaultProfileFolder() {
    std::wstring base = Environment(L"LOCALAPPDATA");
    if (base.empty()) {
        base = fs::temp_directory_path().wstring();
    }
    return Utf8(base + L"\\hexia\\libreoffice-profile");
}

std::shared_ptr<Application> CreateLibreOfficeFallback() {
    LibreOfficeOptions options;
    options.mode = LibreOfficeOptions::Mode::ProcessPerConversion;
    options.timeLimit = OfficeTimeLimit(std::getenv("HEXIA_OFFICE_TIMEOUT"));
    return CreateWordApplication(options);
}

} // namespace hexia::office
