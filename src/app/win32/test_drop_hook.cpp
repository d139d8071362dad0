#include "app/win32/test_drop_hook.h"

#include <shlobj.h>

#include <cstring>

#include "app/win32/command_line_drop.h"

namespace hexia {

HDROP NewDrop(const std::vector<std::wstring>& paths) {
    size_t characters = 1;
    for (const std::wstring& path : paths)
        characters += path.size() + 1;
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    block->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(block) + sizeof(DROPFILES));
    for (const std::wstring& path : paths) {
        std::memcpy(names, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        names += path.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

void PostTestDrop(HWND window) {
    const wchar_t* named = _wgetenv(L"HEXIA_TEST_DROP");
    if (named == nullptr || *named == L'\0')
        return;
    std::vector<std::wstring> paths;
    std::wstring rest = named;
    for (size_t bar; (bar = rest.find(L'|')) != std::wstring::npos; rest.erase(0, bar + 1))
        paths.push_back(rest.substr(0, bar));
    paths.push_back(rest);
    PostDrop(window, paths);
}

} // namespace hexia
