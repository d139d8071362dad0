// A stand-in for an office program in the Windows child-process tests:
//   child_helper exit N                 exits with code N
//   child_helper echo FILE ARG...       writes FILE and each ARG, each followed by "|", into FILE
//   child_helper sleep                  sleeps for 30 s
//   child_helper spawn FILE (hang|exit) starts "child_helper sleep", writes its process id into FILE,
//                                       then sleeps for 30 s or exits with 0
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <string>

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
        for (int i = 2; i < count; ++i) {
            const int length = WideCharToMultiByte(CP_UTF8, 0, args[i], -1, nullptr, 0, nullptr, nullptr);
            std::string text(static_cast<std::size_t>(length), '\0');
            WideCharToMultiByte(CP_UTF8, 0, args[i], -1, text.data(), length, nullptr, nullptr);
            text.pop_back();
            out << text << '|';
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
