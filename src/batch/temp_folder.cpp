#include "batch/temp_folder.h"

#include <unistd.h>

#include <filesystem>
#include <random>
#include <system_error>

#include "util/file_lock.h"
#include "util/folders.h"
#include "util/paths.h"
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

// A folder of this batch's own under the system's temporary folder, for when
// the program's temp folder cannot be trusted; "" when none can be made.
std::string PrivateFolder() {
    std::error_code error;
    const fs::path folder = fs::temp_directory_path(error) / ("hexia-batch-" + UniqueFolderName());
    // create_directory fails on a folder that is already there: it is ours alone.
    if (error || !fs::create_directory(folder, error))
        return {};
    fs::permissions(folder, fs::perms::owner_all, error);
    return Utf8FromPath(folder) + PathSeparator();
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
    if (!FolderExists(temp))
        CreateFolderTree(temp);
    if (!IsFolderItself(temp)) {
        // A link or a file in place of the temp folder: left alone, and the
        // batch works in a private folder that no other batch shares.
        path = PrivateFolder();
        ready = !path.empty();
        return;
    }
    lockFd = AcquireFileLock(temp + std::string(TempLockFileName), LockMode::Shared, true);
    path = temp + UniqueFolderName() + PathSeparator();
    ready = CreateFolderTree(path);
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
