#include "app/win32/win32_ports.h"

#include "app/win32/wide_text.h"

namespace hexia {

void Win32ProgressLog::Empty() {
    SetWindowTextW(edit, L"");
    UpdateWindow(edit);
}

void Win32ProgressLog::Append(std::string_view text) {
    const std::wstring wide = WideFromUtf8(text);
    const LRESULT end = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    UpdateWindow(edit);
}

void Win32MessageBoxDisplay::Show(std::string_view title, std::string_view text) {
    MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(title).c_str(), MB_OK | MB_TASKMODAL);
}

} // namespace hexia
