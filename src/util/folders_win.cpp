// Deleting a folder tree on Windows: through the wide file functions, never
// following junctions or symbolic links.
#include "util/folders.h"

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "util/paths.h"
#include "util/utf8_path.h"

namespace hexia {

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::wstring name;
    DWORD attributes;
};

// All entries but "." and "..", read before any is deleted: deleting while
// the search is open may skip entries.
bool ListFolder(const std::wstring& folder, std::vector<Entry>& entries) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        const std::wstring name = found.cFileName;
        if (!name.empty() && name != L"." && name != L"..")
            entries.push_back({name, found.dwFileAttributes});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

// Read-only files and folders can be deleted only once the attribute is gone.
void AllowDeletion(const std::wstring& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool DeleteTree(const std::wstring& folder) {
    std::vector<Entry> entries;
    if (!ListFolder(folder, entries))
        return false;
    bool all = true;
    for (const Entry& entry : entries) {
        const std::wstring path = folder + L"\\" + entry.name;
        AllowDeletion(path, entry.attributes);
        const bool isFolder = entry.attributes & FILE_ATTRIBUTE_DIRECTORY;
        // A junction or a link to a folder is removed as a folder entry of its
        // own; what it points to is never entered.
        const bool isLink = entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT;
        bool deleted;
        if (isFolder && !isLink)
            deleted = DeleteTree(path) && RemoveDirectoryW(path.c_str());
        else if (isFolder)
            deleted = RemoveDirectoryW(path.c_str());
        else
            deleted = DeleteFileW(path.c_str());
        all = all && deleted;
    }
    return all;
}

} // namespace

bool DeleteFileEntry(std::string_view path) {
    if (path.empty())
        return false;
    const std::wstring wide = PathFromUtf8(path).wstring();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    AllowDeletion(wide, attributes);
    // A link to a folder is a folder entry; the folder it points to stays.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return RemoveDirectoryW(wide.c_str());
    return DeleteFileW(wide.c_str());
}

std::string FolderToDelete(std::string_view path) {
    // Only drive paths, and never a bare drive root.
    if (!IsAbsolutePath(path, true, PathStyle::Windows))
        return {};
    std::error_code error;
    // Windows resolves "." and ".." by the text of the path, before it looks at
    // the disk; so does this.
    fs::path folder = fs::absolute(PathFromUtf8(path), error).lexically_normal();
    if (error)
        return {};
    std::wstring text = folder.make_preferred().wstring();
    while (text.size() > 3 && text.back() == L'\\')
        text.pop_back();
    if (text.size() <= 3)
        return {};
    const DWORD attributes = GetFileAttributesW(text.c_str());
    // A path that is itself a junction or link is left alone, link and target:
    // the caller asked for a folder and this is not one.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    return Utf8FromPath(fs::path(text));
}

bool DeleteFolderTree(std::string_view path) {
    const std::string folder = FolderToDelete(path);
    if (folder.empty())
        return false;
    const std::wstring wide = PathFromUtf8(folder).wstring();
    AllowDeletion(wide, GetFileAttributesW(wide.c_str()));
    return DeleteTree(wide) && RemoveDirectoryW(wide.c_str());
}

} // namespace hexia
