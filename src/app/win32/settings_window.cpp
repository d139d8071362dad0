#include "app/win32/settings_window.h"

#include <commctrl.h>

#include "app/context_menu_entries.h"
#include "app/settings_file.h"
#include "app/win32/dpi_scale.h"
#include "app/win32/main_window.h"
#include "app/win32/wide_text.h"
#include "util/program_directory.h"

namespace hexia {

namespace {

constexpr wchar_t ClassName[] = L"hexia.SettingsWindow";
constexpr int SaveId = 200;
constexpr RECT OuterRect{50, 50, 50 + 587, 50 + 515};

struct SettingsState {
    std::string programDirectory;
    HWND wordMenuBox = nullptr;
    HWND pdfMenuBox = nullptr;
    HWND wordBooksBox = nullptr;
    bool closed = false;
    UINT dpi = DesignDpi;
    HFONT font = nullptr;
};

// Moved to a monitor of another scaling: the window takes the rectangle that
// Windows suggests, and every control's place, size and font follow.
void ApplyDpi(HWND window, SettingsState& state, UINT dpi, const RECT& suggested) {
    struct Scaling {
        UINT from, to;
    } scaling{state.dpi, dpi};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) {
            const auto& s = *reinterpret_cast<const Scaling*>(data);
            RECT place;
            GetWindowRect(child, &place);
            MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
            const auto at = [&](LONG value) {
                return MulDiv(static_cast<int>(value), static_cast<int>(s.to), static_cast<int>(s.from));
            };
            SetWindowPos(child, nullptr, at(place.left), at(place.top), at(place.right - place.left),
                         at(place.bottom - place.top), SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scaling));
    state.dpi = dpi;
    HFONT old = state.font;
    state.font = CreateUiFont(dpi);
    SetFontOfChildren(window, state.font);
    if (old != nullptr)
        DeleteObject(old);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateControl(const wchar_t* type, const wchar_t* text, DWORD style, int left, int top, int width,
                   int height, HWND parent, int id) {
    return CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, left, top, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

bool IsTicked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Save(HWND window, const SettingsState& state) {
    // A failed write is not reported: without its folder the file is simply
    // not stored, and the next opening shows what the file holds.
    SettingsOptions options;
    options.xz1 = IsTicked(state.wordMenuBox);
    options.xz2 = IsTicked(state.pdfMenuBox);
    options.xz3 = IsTicked(state.wordBooksBox);
    WriteSettingsOptions(state.programDirectory, options);
    // The entries are what the user sees of the options: one that did not
    // take effect is told, or the window would promise what it does not do.
    const std::vector<std::string> failures = ApplyContextMenuEntries(options, ProgramPath());
    if (!failures.empty())
        MessageBoxW(window, WideFromUtf8(ContextMenuFailureText(failures)).c_str(), L"设置",
                    MB_OK | MB_ICONWARNING);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = reinterpret_cast<SettingsState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        break;
    case WM_COMMAND:
        if (state != nullptr && LOWORD(wParam) == SaveId && HIWORD(wParam) == BN_CLICKED) {
            Save(window, *state);
            return 0;
        }
        break;
    case WM_DPICHANGED:
        if (state != nullptr && HIWORD(wParam) != 0) {
            ApplyDpi(window, *state, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        // The owner is enabled before this window goes, so that it gets the
        // activation back.
        EnableWindow(GetWindow(window, GW_OWNER), TRUE);
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        if (state != nullptr)
            state->closed = true;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce(HINSTANCE instance) {
    WNDCLASSEXW type{};
    if (GetClassInfoExW(instance, ClassName, &type))
        return;
    type.cbSize = sizeof type;
    type.lpfnWndProc = Procedure;
    type.hInstance = instance;
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = ClassName;
    RegisterClassExW(&type);
}

} // namespace

void ShowSettingsWindow(HINSTANCE instance, HWND owner, const std::string& programDirectory) {
    RegisterClassOnce(instance);
    SettingsState state{programDirectory};
    // Every place and size below is for 96 DPI, scaled to the owner's.
    const UINT dpi = DpiOf(owner);
    const auto s = [dpi](int value) { return Scaled(value, dpi); };
    HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME, ClassName, L"设置", WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                        s(OuterRect.left), s(OuterRect.top), s(OuterRect.right - OuterRect.left),
                        s(OuterRect.bottom - OuterRect.top), owner, nullptr, instance, &state);
    if (window == nullptr)
        return;

    HWND tabs =
        CreateControl(WC_TABCONTROLW, L"", WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0, s(584), s(488), window, 201);
    TCITEMW page{};
    page.mask = TCIF_TEXT;
    page.pszText = const_cast<wchar_t*>(L"建设中");
    SendMessageW(tabs, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&page));
    // The boxes stand on the page: their places count from the tab control.
    state.wordMenuBox = CreateControl(L"BUTTON", L"将禾匣加入到Word文件的右键快捷菜单",
                                      BS_AUTOCHECKBOX | WS_TABSTOP, s(65), s(64), s(295), s(24), tabs, 202);
    state.pdfMenuBox = CreateControl(L"BUTTON", L"将禾匣加入到PDF文件的右键快捷菜单",
                                     BS_AUTOCHECKBOX | WS_TABSTOP, s(65), s(114), s(295), s(24), tabs, 203);
    state.wordBooksBox = CreateControl(L"BUTTON", L"同时输出各书的Word文件", BS_AUTOCHECKBOX | WS_TABSTOP,
                                       s(65), s(164), s(295), s(24), tabs, 204);
    // On the window itself, over the lower right of the tab control.
    HWND saveButton = CreateControl(L"BUTTON", L"保存", BS_PUSHBUTTON | WS_TABSTOP, s(448), s(408), s(80),
                                    s(32), window, SaveId);
    SetWindowPos(saveButton, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    state.dpi = dpi;
    state.font = CreateUiFont(dpi);
    SetFontOfChildren(window, state.font);

    const SettingsOptions options = ReadSettingsOptions(programDirectory);
    SendMessageW(state.wordMenuBox, BM_SETCHECK, options.xz1 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(state.pdfMenuBox, BM_SETCHECK, options.xz2 ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageW(state.wordBooksBox, BM_SETCHECK, options.xz3 ? BST_CHECKED : BST_UNCHECKED, 0);

    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    MSG message;
    while (!state.closed) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The program is ending: the quit goes on to the main loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    EnableWindow(owner, TRUE);
    if (IsWindow(window))
        DestroyWindow(window);
    DeleteObject(state.font);
}

} // namespace hexia
