/*
 * Helpers for the office tests: a temp folder that removes itself, executable scripts, a process
 * liveness check through kill and the state field in /proc, a polling wait built on that check,
 * and readers for shell output and pid files.
 */
#include "office_test_support.h"

#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <thread>

namespace hexia::office::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "hexia-office-test-XXXXXX").string();
    // mkdtemp fills in the Xs in place; on failure path_ stays empty, so Path() is empty and the
    // destructor removes nothing.
    if (::mkdtemp(pattern.data()) != nullptr) {
        path_ = pattern;
    }
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty()) {
        fs::remove_all(path_, ignored);
    }
}

std::string WriteScript(const std::string& path, const std::string& body) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    // This replaces the mode with rwx for the owner only.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

bool ProcessAlive(pid_t pid) {
    if (pid <= 0 || ::kill(pid, 0) != 0) {
        return false;
    }
    // An orphan that nobody reaped still answers kill(); it is gone all the same.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The stat line is "pid (comm) state …", and comm may itself hold ')', so the last one is
    // taken. In "123 (sh) Z", the ')' sits at 7 and 'Z' at 9. An unreadable stat counts as alive.
    auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
}

bool ProcessGone(pid_t pid) {
    // 200 polls of 10 ms each give about two seconds.
    for (int i = 0; i < 200; ++i) {
        if (!ProcessAlive(pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

pid_t ReadPid(const std::string& path) {
    std::ifstream in(path);
    long pid = -1;
    in >> pid;
    // If no number could be parsed, the stream has failed and the result is -1.
    return in ? static_cast<pid_t>(pid) : -1;
}

std::string CommandOutput(const std::string& command) {
    std::string out;
    // A failed popen gives an empty string, and the command's exit status is ignored.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, got);
        }
        ::pclose(pipe);
    }
    return out;
}

} // namespace hexia::office::testing
