#include "util/new_file.h"

#include <windows.h>

#include <algorithm>

#include "util/utf8_path.h"

namespace hexia {

bool WriteNewFile(const std::string& path, std::string_view bytes) {
    const std::wstring wide = PathFromUtf8(path).wstring();
    // CREATE_NEW fails on any entry of that name, a symbolic link included.
    const HANDLE file =
        CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = true;
    for (std::size_t done = 0; written && done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD count = 0;
        written = WriteFile(file, bytes.data() + done, chunk, &count, nullptr) && count > 0;
        done += count;
    }
    written = CloseHandle(file) && written;
    if (!written)
        DeleteFileW(wide.c_str());
    return written;
}

} // namespace hexia
