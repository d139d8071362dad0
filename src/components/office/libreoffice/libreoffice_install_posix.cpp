// Where LibreOffice is installed on POSIX systems, and the default factory:
// there LibreOffice is the only office suite.
#include "components/office/libreoffice/libreoffice_word.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

bool IsProgramFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::string FindSoffice() {
    std::vector<std::string> folders = {"/usr/lib/libreoffice/program", "/usr/local/lib/libreoffice/program",
                                        "/usr/lib64/libreoffice/program", "/opt/libreoffice/program",
                                        "/snap/libreoffice/current/lib/libreoffice/program"};
    // Installs from The Document Foundation's packages carry their version.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/opt", error)) {
        if (entry.path().filename().string().rfind("libreoffice", 0) == 0) {
            folders.push_back((entry.path() / "program").string());
        }
    }
    return FindSoffice(Environment("PATH"), folders);
}

std::string DefaultProfileFolder() {
    std::string cache = Environment("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/') {
        std::string home = Environment("HOME");
        cache = home.empty() || home.front() != '/' ? std::string() : home + "/.cache";
    }
    if (cache.empty()) {
        cache = (fs::temp_directory_path() / ("hexia-" + std::to_string(::getuid()))).string();
    }
    return cache + "/hexia/libreoffice-profile";
}

std::shared_ptr<Application> CreateWordApplication() {
    LibreOfficeOptions options;
    options.timeLimit = OfficeTimeLimit(std::getenv("HEXIA_OFFICE_TIMEOUT"));
    return CreateWordApplication(options);
}

} // namespace hexia::office
