#include "app/win32/command_line_drop.h"

#include <shellapi.h>

#include "app/win32/test_drop_hook.h"

namespace hexia {

namespace {

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return path;
    full.resize(length);
    return full;
}

} // namespace

std::vector<std::wstring> CommandLineFiles(const wchar_t* commandLine) {
    std::vector<std::wstring> files;
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr)
        return files;
    for (int i = 1; i < count; ++i) {
        if (*arguments[i] != L'\0')
            files.push_back(FullPath(arguments[i]));
    }
    LocalFree(arguments);
    return files;
}

void PostDrop(HWND window, const std::vector<std::wstring>& files) {
    if (files.empty())
        return;
    if (HDROP drop = NewDrop(files);
        drop != nullptr && !PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0))
        GlobalFree(drop);
}

} // namespace hexia
