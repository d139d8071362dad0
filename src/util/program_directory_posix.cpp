#include "util/program_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace hexia {

namespace {

namespace fs = std::filesystem;

std::string WithoutTrailingSeparators(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// HEXIA_HOME made absolute, so that the temp folder under it passes the
// absolute path test before it is emptied; "" when it is not set.
std::string HexiaHome() {
    const char* home = std::getenv("HEXIA_HOME");
    if (home == nullptr || *home == '\0')
        return {};
    std::error_code error;
    std::string folder = fs::absolute(fs::path(home), error).string();
    if (error)
        folder = home;
    return WithoutTrailingSeparators(folder);
}

// Folders of the system's own programs: a program installed there keeps its
// files in the user's folders, also when it runs as root and could write there.
bool IsSystemFolder(const fs::path& folder) {
    const std::string text = folder.lexically_normal().string() + "/";
    for (const char* root : {"/usr/", "/bin/", "/sbin/"}) {
        if (text.rfind(root, 0) == 0)
            return true;
    }
    return false;
}

// The program's own folder when it may keep its files there, else "".
std::string WritableProgramFolder() {
    const std::string path = ProgramPath();
    if (path.empty())
        return {};
    const fs::path folder = fs::path(path).parent_path();
    if (IsSystemFolder(folder) || access(folder.c_str(), W_OK) != 0)
        return {};
    return WithoutTrailingSeparators(folder.string());
}

// $variable/hexia, or ~/fallback/hexia when the variable is unset or relative
// (relative values are to be ignored); made when missing, "" when it cannot be.
std::string UserFolder(const char* variable, const char* fallback) {
    fs::path base;
    if (const char* value = std::getenv(variable); value != nullptr && *value == '/') {
        base = value;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || *home != '/') {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : nullptr;
        }
        if (home == nullptr || *home != '/')
            return {};
        base = fs::path(home) / fallback;
    }
    const fs::path folder = base / "hexia";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return {};
    return WithoutTrailingSeparators(folder.lexically_normal().string());
}

std::string DirectoryFor(const char* variable, const char* fallback) {
    if (std::string home = HexiaHome(); !home.empty())
        return home;
    if (std::string own = WritableProgramFolder(); !own.empty())
        return own;
    if (std::string user = UserFolder(variable, fallback); !user.empty())
        return user;
    // Without a home folder nothing better is left: the program's folder, where
    // writes fail and are reported as such.
    const std::string path = ProgramPath();
    return path.empty() ? std::string() : WithoutTrailingSeparators(fs::path(path).parent_path().string());
}

} // namespace

std::string ProgramPath() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : executable.string();
}

std::string ProgramDirectory() {
    return DirectoryFor("XDG_CACHE_HOME", ".cache");
}

std::string ConfigDirectory() {
    return DirectoryFor("XDG_CONFIG_HOME", ".config");
}

} // namespace hexia
