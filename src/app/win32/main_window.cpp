#include "app/win32/main_window.h"

#include <shellapi.h>

#include <utility>

#include "app/main_window_texts.h"
#include "app/qt/main_window_layout.h"
#include "app/win32/settings_button.h"
#include "app/win32/settings_window.h"
#include "app/win32/wide_text.h"

namespace hexia {

namespace {

constexpr wchar_t ClassName[] = L"hexia.MainWindow";
constexpr int ProgressLogId = 100;
constexpr int SettingsButtonId = 101;
constexpr RECT OuterRect{50, 50, 50 + 599, 50 + 475};
constexpr RECT ProgressLogDesignRect{0, 0, 592, 410};
constexpr RECT SettingsButtonDesignRect{560, 412, 560 + 30, 412 + 30};

void RegisterClassOnce(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW type{};
    if (GetClassInfoExW(instance, ClassName, &type))
        return;
    type.cbSize = sizeof type;
    type.lpfnWndProc = procedure;
    type.hInstance = instance;
    type.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    type.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    type.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    type.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    type.lpszClassName = ClassName;
    RegisterClassExW(&type);
}

} // namespace

std::string DroppedTextOf(const std::vector<std::string>& paths) {
    if (paths.size() == 1)
        return paths.front();
    std::string text;
    for (const std::string& path : paths) {
        text += path;
        text += "\r\n";
    }
    return text;
}

HFONT CreateUiFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

void SetFontOfChildren(HWND window, HFONT font) {
    EnumChildWindows(
        window,
        [](HWND child, LPARAM chosen) {
            SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(chosen), FALSE);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(font));
}

MainWindow::MainWindow(HINSTANCE instance, std::string programDirectory, DropHandler dropHandler)
    : instance(instance), programDirectory(std::move(programDirectory)), dropHandler(std::move(dropHandler)) {
    RegisterClassOnce(instance, Procedure);
    CreateWindowExW(0, ClassName, WideFromUtf8(MainWindowTitle).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, OuterRect.left, OuterRect.top,
                    OuterRect.right - OuterRect.left, OuterRect.bottom - OuterRect.top, nullptr, nullptr,
                    instance, this);
}

MainWindow::~MainWindow() {
    if (window != nullptr)
        DestroyWindow(window);
    if (font != nullptr)
        DeleteObject(font);
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        CreateControls();
        // The result is not looked at: without it, drops are simply not delivered.
        DragAcceptFiles(window, TRUE);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            ApplyLayout();
        return 0;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID == SettingsButtonId) {
            DrawSettingsButton(*item);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == SettingsButtonId && HIWORD(wParam) == BN_CLICKED) {
            ShowSettingsWindow(instance, window, programDirectory);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // The read-only log keeps the white of an edit box.
        if (reinterpret_cast<HWND>(lParam) == progressLog) {
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_DROPFILES:
        HandleDrop(reinterpret_cast<HDROP>(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void MainWindow::CreateControls() {
    progressLog =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", WideFromUtf8(InstructionText).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                            ES_AUTOVSCROLL | ES_READONLY,
                        ProgressLogDesignRect.left, ProgressLogDesignRect.top, ProgressLogDesignRect.right,
                        ProgressLogDesignRect.bottom, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ProgressLogId)), instance, nullptr);
    // A long batch log outgrows the default limit of 30,000 characters.
    SendMessageW(progressLog, EM_SETLIMITTEXT, 0, 0);
    settingsButton = CreateSettingsButton(window, SettingsButtonId, SettingsButtonDesignRect);
    font = CreateUiFont();
    SetFontOfChildren(window, font);
}

void MainWindow::ApplyLayout() {
    if (progressLog == nullptr)
        return;
    RECT outer;
    GetWindowRect(window, &outer);
    const MainWindowLayout layout = MainWindowLayoutFor(outer.right - outer.left, outer.bottom - outer.top);
    SetWindowPos(progressLog, nullptr, 0, 0, layout.logWidth, layout.logHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(settingsButton, nullptr, layout.buttonLeft, layout.buttonTop, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::HandleDrop(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Utf8FromWide(path));
    }
    DragFinish(drop);
    // The batch pumps no messages, but a message box does: a drop that
    // arrives while one is handled is let go.
    if (handlingDrop || paths.empty() || !dropHandler)
        return;
    handlingDrop = true;
    dropHandler(DroppedTextOf(paths));
    handlingDrop = false;
}

} // namespace hexia
