// A stand-in for an office program in the Windows child-process tests:
//   child_helper exit N                 exits with code N
//   child_helper echo FILE ARG...       writes FILE and each ARG, each followed by "|", into FILE
//   child_helper env FILE NAME...       writes the value of each environment variable NAME, each
//                                       followed by "|", into FILE
//   child_helper sleep                  sleeps for 30 s
//   child_helper spawn FILE (hang|exit) starts "child_helper sleep", writes its process id into FILE,
//                                       then sleeps for 30 s or exits with 0
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <string>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), length, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}

} // namespace

int main() {
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 2)
        return 100;
    const std::wstring mode = args[1];
    if (mode == L"exit" && count == 3)
        return _wtoi(args[2]);
    if (mode == L"echo" && count >= 3) {
        std::ofstream out(args[2], std::ios::binary);
        for (int i = 2; i < count; ++i)
            out << Utf8(args[i]) << '|';
        return 0;
    }
    if (mode == L"env" && count >= 3) {
        std::ofstream out(args[2], std::ios::binary);
        for (int i = 3; i < count; ++i) {
            wchar_t value[32767] = L"";
            GetEnvironmentVariableW(args[i], value, 32767);
            out << Utf8(value) << '|';
        }
        return 0;
    }
    if (mode == L"sleep") {
        Sleep(30000);
        return 0;
    }
    if (mode == L"spawn" && count == 4) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring line = L"\"" + std::wstring(self) + L"\" sleep";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION started{};
        if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &started))
            return 101;
        std::ofstream(args[2]) << started.dwProcessId;
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        if (std::wstring(args[3]) == L"exit")
            return 0;
        Sleep(30000);
        return 0;
    }
    return 100;
}
