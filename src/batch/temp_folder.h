// The temp folder under the program directory, where Word documents are
// exported to PDF during a batch.
//
// Several processes may run batches at once (two windows, a window and the
// command line, scripts), so no batch works in the temp folder itself. Each
// batch works in a folder of its own, temp/<pid>-<random>/, and holds a shared
// lock on temp/.lock for as long as it runs. Emptying the temp folder takes
// that lock exclusively, so it never removes a running batch's files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hexia {

inline constexpr std::string_view TempLockFileName = ".lock";

// Empties the folder, which is left present. Only an absolute path to an
// existing folder that is not the root is touched, and never one that is a
// symbolic link. When another batch holds the folder's lock, nothing is
// deleted; the lock file itself always stays.
void ResetTempFolder(std::string_view folderPath);

// The folder of one running batch. Creating it creates the temp folder when it
// is missing and takes the shared lock; Remove (or the destructor) deletes the
// folder with everything in it and gives the lock back. The folder is always
// one that this object made itself, at an absolute path.
class BatchTempFolder {
public:
    // `tempFolder` with or without its trailing separator. When it is a link
    // or a file, cannot be made, or is not an absolute path, it is left alone
    // and the batch gets a private folder under the system's temporary folder
    // instead.
    explicit BatchTempFolder(std::string_view tempFolder);
    ~BatchTempFolder();
    BatchTempFolder(const BatchTempFolder&) = delete;
    BatchTempFolder& operator=(const BatchTempFolder&) = delete;

    // The batch's folder with its trailing separator.
    const std::string& Path() const { return path; }
    // False when no folder could be made. Then nothing may be written or
    // deleted on the batch's behalf: Path() names no folder of the batch's.
    bool Ready() const { return ready; }
    // The line that ends a batch without a folder of its own: where it tried.
    std::string FailureText() const;
    void Remove();

private:
    void MakePrivateFolder();

    std::string path;
    // The folders under which a folder was tried, in order.
    std::vector<std::string> tried;
    int lockFd = -1;
    bool ready = false;
};

} // namespace hexia
