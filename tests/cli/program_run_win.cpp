#include "program_run_win.h"

#include <gtest/gtest.h>

namespace hexia {

namespace {

// Takes what the pipe holds now, without waiting for more.
void Drain(HANDLE pipe, std::string& text) {
    char buffer[4096];
    DWORD available = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        DWORD got = 0;
        if (!ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) || got == 0)
            return;
        text.append(buffer, got);
    }
}

} // namespace

std::filesystem::path ThisProgram() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    return std::filesystem::path(self);
}

std::filesystem::path SplitProgramPath() {
    return ThisProgram().parent_path().parent_path().parent_path() / "src" / "cli" / "hexia-split.exe";
}

// Both pipes are read until the program has exited, not until they close:
// processes that Wine starts on the program's behalf (explorer.exe for the
// desktop, when COM first needs a window) inherit its handles and outlive it.
ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::wstring& argument : arguments)
        line += L" \"" + argument + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    EXPECT_TRUE(CreatePipe(&outRead, &outWrite, &inherit, 0));
    EXPECT_TRUE(CreatePipe(&errRead, &errWrite, &inherit, 0));
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION started{};
    ProgramRun run;
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                   nullptr, &startup, &started);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    EXPECT_TRUE(ok) << GetLastError();
    if (ok) {
        for (bool exited = false; !exited;) {
            exited = WaitForSingleObject(started.hProcess, 20) == WAIT_OBJECT_0;
            Drain(outRead, run.out);
            Drain(errRead, run.err);
        }
        GetExitCodeProcess(started.hProcess, &run.exitCode);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

} // namespace hexia
