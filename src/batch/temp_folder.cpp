#include "batch/temp_folder.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "util/file_lock.h"
#include "util/folders.h"
#include "util/paths.h"
#include "util/system_temp_folder.h"
#include "util/utf8_path.h"

namespace hexia {

namespace fs = std::filesystem;

namespace {

std::string WithSeparator(std::string_view folder) {
    std::string path(folder);
    if (path.empty() || path.back() != PathSeparator())
        path += PathSeparator();
    return path;
}

std::string UniqueFolderName() {
    std::random_device random;
    const unsigned value = random();
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", value);
    return std::to_string(getpid()) + "-" + suffix;
}

// Makes `folder` (without its trailing separator) only when nothing is there
// yet, so that the folder is the batch's own; gives it with its separator, or
// "" when it was not made.
std::string MakeNewFolder(const std::string& folder) {
    std::error_code error;
    if (!fs::create_directory(PathFromUtf8(folder), error) || error)
        return {};
    return folder + PathSeparator();
}

} // namespace

void ResetTempFolder(std::string_view folderPath) {
    const std::string folder = WithSeparator(folderPath);
    // A temp folder that is a link is left alone: emptying it would delete
    // the files of wherever it points.
    if (!IsAbsolutePath(folder, true) || !IsFolderItself(folder))
        return;
    // A batch that is still running holds the lock shared; then its files
    // and those of every other batch stay where they are.
    const int lock = AcquireFileLock(folder + std::string(TempLockFileName), LockMode::Exclusive, false);
    if (lock < 0)
        return;
    std::error_code error;
    for (fs::directory_iterator entry(PathFromUtf8(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->path().filename() == TempLockFileName)
            continue;
        std::error_code ignored;
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            DeleteFolderTree(Utf8FromPath(entry->path()));
        else
            DeleteFileEntry(Utf8FromPath(entry->path()));
    }
    ReleaseFileLock(lock);
}

BatchTempFolder::BatchTempFolder(std::string_view tempFolder) {
    const std::string temp = WithSeparator(tempFolder);
    tried.push_back(std::string(tempFolder));
    // A relative path would depend on the working folder, which holds the
    // user's own files.
    if (!IsAbsolutePath(temp, true)) {
        MakePrivateFolder();
        return;
    }
    if (!FolderExists(temp))
        CreateFolderTree(temp);
    if (!IsFolderItself(temp)) {
        // A link or a file in place of the temp folder: left alone, and the
        // batch works in a private folder that no other batch shares.
        MakePrivateFolder();
        return;
    }
    lockFd = AcquireFileLock(temp + std::string(TempLockFileName), LockMode::Shared, true);
    path = temp + UniqueFolderName() + PathSeparator();
    ready = !MakeNewFolder(path.substr(0, path.size() - 1)).empty();
}

// A folder of this batch's own under the system's temporary folder, for when
// the program's temp folder cannot be trusted.
void BatchTempFolder::MakePrivateFolder() {
    const std::string system = SystemTempFolder();
    tried.push_back(system);
    if (!IsAbsolutePath(system, false) || !FolderExists(system))
        return;
    path = MakeNewFolder(WithSeparator(system) + "hexia-batch-" + UniqueFolderName());
    ready = !path.empty();
    if (ready) {
        std::error_code error;
        fs::permissions(PathFromUtf8(path), fs::perms::owner_all, error);
    }
}

std::string BatchTempFolder::FailureText() const {
    std::string places;
    for (const std::string& folder : tried)
        places += (places.empty() ? "“" : "、“") + folder + "”";
    return "××××无法建立临时文件夹（已尝试：" + places + "），本批文件均未处理！\r\n";
}

BatchTempFolder::~BatchTempFolder() {
    Remove();
}

void BatchTempFolder::Remove() {
    if (ready)
        DeleteFolderTree(path);
    ready = false;
    ReleaseFileLock(lockFd);
    lockFd = -1;
}

} // namespace hexia
