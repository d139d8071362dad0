// A stand-in for LibreOffice's soffice.exe in the Windows tests, built as
// soffice.exe in a folder of its own. It appends its arguments, each followed
// by "|", as one line to calls.log beside itself, then takes
//   soffice ... --convert-to FORMAT ... --outdir DIR ... SOURCE
// (the source is the last argument) and writes DIR\<source's stem>.pdf as a
// copy of the file that HEXIA_STANDIN_PDF names. A source whose name holds
// "hang" makes it sleep for 60 s instead, the time limit's case.
#include <windows.h>

#include <shellapi.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

} // namespace

int main() {
    namespace fs = std::filesystem;
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 2)
        return 100;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    {
        std::ofstream log(fs::path(self).parent_path() / "calls.log", std::ios::binary | std::ios::app);
        for (int i = 1; i < count; ++i)
            log << Utf8(args[i]) << '|';
        log << '\n';
    }
    std::wstring format, outDir;
    for (int i = 1; i + 1 < count; ++i) {
        if (std::wstring(args[i]) == L"--convert-to")
            format = args[i + 1];
        if (std::wstring(args[i]) == L"--outdir")
            outDir = args[i + 1];
    }
    const fs::path source = args[count - 1];
    if (source.filename().wstring().find(L"hang") != std::wstring::npos) {
        Sleep(60000);
        return 0;
    }
    const wchar_t* pdf = _wgetenv(L"HEXIA_STANDIN_PDF");
    if (format != L"pdf" || outDir.empty() || pdf == nullptr)
        return 2;
    std::error_code error;
    fs::copy_file(pdf, fs::path(outDir) / (source.stem().wstring() + L".pdf"), error);
    return error ? 3 : 0;
}
