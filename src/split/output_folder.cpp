#include "split/output_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "split/book_file_names.h"
#include "util/folders.h"
#include "util/paths.h"
#include "util/utf8_path.h"

namespace hexia {

namespace fs = std::filesystem;

namespace {

// True when `folder` is one of `written`, by name or through another name
// for it: a link, or other letter case on a file system that ignores it.
bool IsOneOf(const std::string& folder, const std::vector<std::string>& written) {
    std::error_code error;
    const fs::path path = PathFromUtf8(folder);
    if (!fs::exists(path, error))
        return false;
    return std::any_of(written.begin(), written.end(), [&](const std::string& other) {
        std::error_code ignored;
        return fs::equivalent(path, PathFromUtf8(other), ignored);
    });
}

// "a/b/" names what the link "a/b" points to; "a/b" names the link itself.
fs::path WithoutTrailingSeparators(std::string_view folder) {
    while (folder.size() > 1 && folder.back() == PathSeparator())
        folder.remove_suffix(1);
    return PathFromUtf8(folder);
}

} // namespace

std::string FirstFreeFolderName(std::string_view name, const std::function<bool(std::string_view)>& taken) {
    if (!taken(name))
        return std::string(name);
    for (unsigned number = 2;; ++number) {
        const std::string suffix = "(" + std::to_string(number) + ")";
        const std::size_t room = MaxFileNameBytes - std::min(MaxFileNameBytes, suffix.size());
        const std::string candidate = CutAtCharacterBoundary(name, room) + suffix;
        if (!taken(candidate))
            return candidate;
    }
}

std::string SameNameInBatchText(std::string_view folderName) {
    return "！！！！本批已有同名文档，本项写入文件夹“" + std::string(folderName) + "”！\r\n";
}

std::string ChooseOutputFolder(AppContext& context, const std::string& sourcePath,
                               const std::string& outputRoot) {
    const std::string own = DocumentFolderName(FileNameOf(sourcePath, false), FileNameOf(sourcePath, true));
    // Each name taken is one of the batch's folders, and a batch has finitely
    // many: the search ends.
    const std::string name = FirstFreeFolderName(own, [&](std::string_view candidate) {
        return IsOneOf(outputRoot + std::string(candidate), context.batchOutputFolders);
    });
    if (name != own)
        AppendToLog(context, SameNameInBatchText(name));
    return outputRoot + name + PathSeparator();
}

bool MakeOutputFolder(const std::string& folder) {
    std::error_code error;
    const bool existed = fs::exists(fs::symlink_status(WithoutTrailingSeparators(folder), error));
    return CreateFolderTree(folder) && !existed;
}

void RemoveFolderIfEmpty(const std::string& folder) {
    // remove() takes a folder only when it is empty, and a link only as a link.
    std::error_code ignored;
    fs::remove(WithoutTrailingSeparators(folder), ignored);
}

} // namespace hexia
