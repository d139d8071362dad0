// The process of an office suite's automation server that this program
// started, so that a hung one can be ended, and only that one. COM does not
// tell which process serves an object; the server's program is the
// LocalServer32 entry of its class, and the process that appears with that
// program while the object is being created is ours. When that is not one
// process exactly (the suite was running already, or another program started
// it at the same moment) the process is unknown and is never ended.
#pragma once

#include <windows.h>

#include <set>
#include <string>

namespace hexia::office {

// The file name of a LocalServer32 command line, in lower case:
// "winword.exe" for "C:\PROGRA~1\Office16\WINWORD.EXE /Automation" or for a
// quoted path with spaces. "" when the line names no program.
std::wstring ServerProgramName(const std::wstring& commandLine);

// The file name of the program that serves `classId` out of process, in lower
// case; "" when it is not registered as a local server.
std::wstring LocalServerProgram(const CLSID& classId);

// The ids of the running processes of `programName` (lower case).
std::set<DWORD> ProcessesOf(const std::wstring& programName);

class ServerProcess {
public:
    ServerProcess() = default;
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    ServerProcess(ServerProcess&& other) noexcept;
    ServerProcess& operator=(ServerProcess&& other) noexcept;
    ~ServerProcess();

    // The one process of `programName` that is not among `before`; unknown
    // when there is none or more than one. A known one is put into this
    // program's job, which ends it when this program ends, however it ends
    // (a crash, the task manager): an office the batch started is never left
    // running on its own. A process that was running before, such as the
    // user's own Word, is never put there.
    static ServerProcess NewSince(const std::wstring& programName, const std::set<DWORD>& before);

    bool Known() const { return process_ != nullptr; }
    // Ends the process and waits a little for it to be gone.
    void Terminate();
    // Waits up to `wait` for the process to exit by itself.
    bool WaitForExit(DWORD milliseconds);

private:
    HANDLE process_ = nullptr;
};

} // namespace hexia::office
