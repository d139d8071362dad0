#include "util/folders.h"

#include <filesystem>
#include <system_error>

#include "util/paths.h"
#include "util/utf8_path.h"

namespace hexia {

namespace fs = std::filesystem;

bool CreateFolderTree(std::string_view path) {
    if (path.empty())
        return false;
    std::error_code error;
    fs::create_directories(PathFromUtf8(path), error);
    return FolderExists(path);
}

bool FolderExists(std::string_view path) {
    if (path.empty())
        return false;
    std::error_code error;
    return fs::is_directory(PathFromUtf8(path), error);
}

bool IsFolderItself(std::string_view path) {
    while (path.size() > 1 && path.back() == PathSeparator())
        path.remove_suffix(1);
    std::error_code error;
    return fs::symlink_status(PathFromUtf8(path), error).type() == fs::file_type::directory;
}

} // namespace hexia
