#include "components/office/libreoffice/office_pipes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

constexpr const char* PipeFolders[] = {"/tmp", "/var/tmp"};

std::string SocketPrefix(uid_t uid) {
    return "OSL_PIPE_" + std::to_string(uid) + "_hexia_";
}

} // namespace

std::string NewPipeName(int sequence) {
    return "hexia_" + std::to_string(::getpid()) + "_" + std::to_string(sequence) + "_" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
}

void RemovePipeSocket(const std::string& name) {
    for (const char* folder : PipeFolders) {
        std::error_code ignored;
        fs::remove(fs::path(folder) / ("OSL_PIPE_" + std::to_string(::getuid()) + "_" + name), ignored);
    }
}

int RemoveStalePipeSockets(const std::string& folder, uid_t uid) {
    const std::string prefix = SocketPrefix(uid);
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::size_t digits = name.find_first_not_of("0123456789", prefix.size());
        if (digits == prefix.size() || digits > prefix.size() + 9 || digits == std::string::npos ||
            name[digits] != '_') {
            continue;
        }
        const long pid = std::stol(name.substr(prefix.size(), digits - prefix.size()));
        std::error_code ignored;
        // Only a process that no longer exists is known to be done with it;
        // a pid that is alive again belongs to someone we leave alone.
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH &&
            entry->is_socket(ignored) && fs::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

void RemoveStalePipeSockets() {
    for (const char* folder : PipeFolders) {
        RemoveStalePipeSockets(folder, ::getuid());
    }
}

} // namespace hexia::office
