#include "components/office/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "util/utf8_path.h"

namespace hexia::office {

namespace {

std::wstring Wide(const std::string& text) {
    return PathFromUtf8(text).wstring();
}

// One argument quoted so that the C runtime's parser of the child gives it
// back unchanged: backslashes are literal except before a quote.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            line.append(backslashes * 2 + 1, L'\\');
        else
            line.append(backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

// Our environment block with the "NAME=value" entries of `extra` set on top
// (names compared without case, as Windows does), or "" when there are none,
// which lets the child inherit ours. Each entry ends in a NUL, the block in
// one more.
std::wstring EnvironmentBlock(const std::vector<std::string>& extra) {
    if (extra.empty())
        return {};
    std::vector<std::wstring> settings;
    for (const auto& entry : extra)
        settings.push_back(Wide(entry));
    auto nameOf = [](const std::wstring& entry) {
        // A leading '=' belongs to the name (the "=C:" entries of the current folders).
        std::wstring name = entry.substr(0, entry.find(L'=', 1));
        std::transform(name.begin(), name.end(), name.begin(), ::towupper);
        return name;
    };
    std::wstring block;
    if (wchar_t* ours = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = ours; *entry != L'\0'; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            if (std::none_of(settings.begin(), settings.end(),
                             [&](const std::wstring& setting) { return nameOf(setting) == nameOf(text); }))
                block += text + L'\0';
        }
        FreeEnvironmentStringsW(ours);
    }
    for (const auto& setting : settings)
        block += setting + L'\0';
    return block + L'\0';
}

HANDLE OpenNul() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       OPEN_EXISTING, 0, nullptr);
}

void CloseQuietly(void*& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        CloseHandle(handle);
    handle = nullptr;
}

} // namespace

OfficeStatus ChildProcess::Start(const std::vector<std::string>& argv,
                                 const std::vector<std::string>& environment) {
    if (Started() || argv.empty() || argv[0].empty()) {
        return OfficeStatus::StartFailed;
    }
    std::wstring line;
    for (const auto& arg : argv) {
        if (!line.empty())
            line += L' ';
        AppendQuoted(line, Wide(arg));
    }
    // The job kills every process in it when its last handle closes, so a
    // crash of this program takes the child and its helpers along.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (job == nullptr)
        return OfficeStatus::StartFailed;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    // Only the three NUL handles are inherited, so the child holds none of
    // this program's pipes open.
    HANDLE nul = OpenNul();
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = startup.StartupInfo.hStdOutput = startup.StartupInfo.hStdError = nul;
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::string attributeBuffer(size, '\0');
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
    DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
    if (nul != INVALID_HANDLE_VALUE && size > 0 &&
        InitializeProcThreadAttributeList(attributes, 1, 0, &size) &&
        UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &nul, sizeof nul, nullptr,
                                  nullptr)) {
        startup.lpAttributeList = attributes;
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    std::wstring environmentBlock = EnvironmentBlock(environment);
    PROCESS_INFORMATION started{};
    // Without an application name, the first token is looked up as Windows
    // does: the program's folder, the current folder, the system folders and
    // then the PATH, with ".exe" added when there is no extension.
    const BOOL ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, nul != INVALID_HANDLE_VALUE, flags,
                                   environmentBlock.empty() ? nullptr : environmentBlock.data(), nullptr,
                                   &startup.StartupInfo, &started);
    if (startup.lpAttributeList != nullptr)
        DeleteProcThreadAttributeList(attributes);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (!ok) {
        CloseHandle(job);
        return OfficeStatus::StartFailed;
    }
    // Assigned while suspended, so nothing it starts can escape the job.
    if (!AssignProcessToJobObject(job, started.hProcess)) {
        TerminateProcess(started.hProcess, 1);
        WaitForSingleObject(started.hProcess, INFINITE);
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
        CloseHandle(job);
        return OfficeStatus::StartFailed;
    }
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    process_ = started.hProcess;
    job_ = job;
    pid_ = static_cast<pid_t>(started.dwProcessId);
    waitStatus_ = -1;
    return OfficeStatus::Ok;
}

bool ChildProcess::Running() {
    if (!Started()) {
        return false;
    }
    if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
        return true;
    }
    // The child has exited: whatever it left in its job goes too.
    DWORD code = 0;
    const bool known = GetExitCodeProcess(process_, &code);
    TerminateJobObject(job_, 1);
    CloseQuietly(process_);
    CloseQuietly(job_);
    pid_ = -1;
    waitStatus_ = known ? static_cast<int>(code) : -1;
    return false;
}

void ChildProcess::Kill() {
    if (!Started()) {
        return;
    }
    TerminateJobObject(job_, 1);
    WaitForSingleObject(process_, INFINITE);
    CloseQuietly(process_);
    CloseQuietly(job_);
    pid_ = -1;
    waitStatus_ = -1;
}

int ChildProcess::ExitCode() const {
    return Started() ? -1 : waitStatus_;
}

} // namespace hexia::office
