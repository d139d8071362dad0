#include "components/office/com/office_server_process_win.h"

#include <objbase.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

namespace hexia::office {

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::wstring FileNameOf(const std::wstring& path) {
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// A job of this program's own that kills its processes when its last handle
// closes. The handle is never closed by us: the system closes it when this
// process ends, and that ends the offices in it. Null when no job can be made.
HANDLE OfficeJob() {
    static const HANDLE job = [] {
        HANDLE made = CreateJobObjectW(nullptr, nullptr);
        if (!made)
            return HANDLE(nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
            CloseHandle(made);
            return HANDLE(nullptr);
        }
        return made;
    }();
    return job;
}

} // namespace

std::wstring ServerProgramName(const std::wstring& commandLine) {
    size_t start = commandLine.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return {};
    std::wstring program;
    if (commandLine[start] == L'"') {
        const size_t close = commandLine.find(L'"', start + 1);
        program = commandLine.substr(start + 1,
                                     close == std::wstring::npos ? std::wstring::npos : close - start - 1);
    } else {
        // Unquoted paths may hold spaces ("C:\Program Files\...\wps.exe /Automation"):
        // the program ends with the first ".exe", else at the first blank.
        const std::wstring lower = Lower(commandLine);
        const size_t exe = lower.find(L".exe", start);
        const size_t end = exe != std::wstring::npos ? exe + 4 : commandLine.find_first_of(L" \t", start);
        program = commandLine.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
    }
    return Lower(FileNameOf(program));
}

std::wstring LocalServerProgram(const CLSID& classId) {
    wchar_t text[64];
    if (StringFromGUID2(classId, text, 64) == 0)
        return {};
    const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\LocalServer32";
    DWORD size = 0;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                     nullptr, &size) != ERROR_SUCCESS)
        return {};
    std::vector<wchar_t> value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr,
                     value.data(), &size) != ERROR_SUCCESS)
        return {};
    return ServerProgramName(value.data());
}

std::set<DWORD> ProcessesOf(const std::wstring& programName) {
    std::set<DWORD> ids;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (Lower(FileNameOf(entry.szExeFile)) == programName)
            ids.insert(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

ServerProcess::ServerProcess(ServerProcess&& other) noexcept
    : process_(std::exchange(other.process_, nullptr)) {}

ServerProcess& ServerProcess::operator=(ServerProcess&& other) noexcept {
    std::swap(process_, other.process_);
    return *this;
}

ServerProcess::~ServerProcess() {
    if (process_)
        CloseHandle(process_);
}

ServerProcess ServerProcess::NewSince(const std::wstring& programName, const std::set<DWORD>& before) {
    ServerProcess found;
    if (programName.empty())
        return found;
    std::vector<DWORD> fresh;
    for (DWORD id : ProcessesOf(programName))
        if (!before.count(id))
            fresh.push_back(id);
    if (fresh.size() != 1)
        return found;
    found.process_ =
        OpenProcess(PROCESS_TERMINATE | PROCESS_SET_QUOTA | SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION,
                    FALSE, fresh.front());
    // Without the job the process is still ended at the batch's end and at a
    // time-out; only a sudden end of this program would leave it.
    if (found.process_ && OfficeJob())
        AssignProcessToJobObject(OfficeJob(), found.process_);
    return found;
}

void ServerProcess::Terminate() {
    if (!process_)
        return;
    TerminateProcess(process_, 1);
    WaitForSingleObject(process_, 5000);
}

bool ServerProcess::WaitForExit(DWORD milliseconds) {
    return process_ && WaitForSingleObject(process_, milliseconds) == WAIT_OBJECT_0;
}

} // namespace hexia::office
