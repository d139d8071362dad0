#include "app/win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <utility>

#include "app/batch_thread.h"
#include "app/main_window_texts.h"
#include "app/qt/main_window_layout.h"
#include "app/settings_file.h"
#include "app/win32/dpi_scale.h"
#include "app/win32/settings_button.h"
#include "app/win32/settings_window.h"
#include "app/win32/wide_text.h"
#include "app/win32/win32_ports.h"

namespace hexia {

namespace {

constexpr wchar_t ClassName[] = L"hexia.MainWindow";
constexpr int ProgressLogId = 100;
constexpr int SettingsButtonId = 101;
constexpr int ProgressBarId = 102;
constexpr int StopButtonId = 103;
constexpr UINT_PTR MotionTimerId = 1;
constexpr UINT MotionIntervalMs = 200;
// Hundredths of a document on the bar; the creep stops short of the next one.
constexpr int BarStepsPerDocument = 100;
constexpr int CreepLimit = 90;
constexpr RECT OuterRect{50, 50, 50 + 599, 50 + 475};
constexpr RECT ProgressLogDesignRect{0, 0, 592, 410};
constexpr RECT SettingsButtonDesignRect{560, 412, 560 + 30, 412 + 30};
constexpr int SettingsButtonSize = 30;
constexpr BatchRowLayout BatchRowDesign = BatchRowLayoutFor(599, 475);
constexpr char StopButtonText[] = "停止";
constexpr char CloseDuringBatchText[] = "处理尚未结束，确定停止并退出吗？";

RECT ScaledRect(const RECT& design, UINT dpi) {
    return {Scaled(design.left, dpi), Scaled(design.top, dpi), Scaled(design.right, dpi),
            Scaled(design.bottom, dpi)};
}

HWND CreateChild(const wchar_t* type, const wchar_t* text, DWORD style, const RECT& place, HWND parent,
                 int id) {
    return CreateWindowExW(0, type, text, WS_CHILD | style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
}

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
    taskbarButtonCreated = RegisterWindowMessageW(L"TaskbarButtonCreated");
    // The window's DPI is known once it exists; the screen's stands for it
    // until then (WM_DPICHANGED follows when the two differ).
    dpi = DpiOf(nullptr);
    const RECT outer = ScaledRect(OuterRect, dpi);
    CreateWindowExW(0, ClassName, WideFromUtf8(MainWindowTitle).c_str(),
                    WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.right - outer.left,
                    outer.bottom - outer.top, nullptr, nullptr, instance, this);
}

MainWindow::~MainWindow() {
    if (window != nullptr)
        DestroyWindow(window);
    if (font != nullptr)
        DeleteObject(font);
}

void MainWindow::AttachBatchThread(BatchThread* thread) {
    batchThread = thread;
    batchLog = std::make_unique<Win32ProgressLog>(progressLog);
    batchBox = std::make_unique<Win32MessageBoxDisplay>();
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
    if (message == taskbarButtonCreated && taskbarButtonCreated != 0) {
        if (!taskbar &&
            SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                       reinterpret_cast<void**>(taskbar.Out()))) &&
            FAILED(taskbar->HrInit()))
            taskbar.Reset();
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        dpi = DpiOf(window);
        CreateControls();
        // The result is not looked at: without it, drops are simply not delivered.
        DragAcceptFiles(window, TRUE);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
            ApplyLayout();
        return 0;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ApplyDpi(HIWORD(wParam));
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        ApplyLayout();
        return 0;
    }
    case WM_HEXIA_BATCH:
        DeliverBatch();
        return 0;
    case WM_TIMER:
        if (wParam == MotionTimerId) {
            creep += (CreepLimit - creep + 9) / 10;
            MoveBar();
            return 0;
        }
        break;
    case WM_CLOSE:
        if (batchThread != nullptr && batchThread->Running() && !AskToStopAndClose())
            return 0;
        break;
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
        if (LOWORD(wParam) == StopButtonId && HIWORD(wParam) == BN_CLICKED) {
            if (batchThread != nullptr)
                batchThread->RequestStop();
            EnableWindow(stopButton, FALSE);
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
    const RECT log = ScaledRect(ProgressLogDesignRect, dpi);
    progressLog =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", WideFromUtf8(InstructionText).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                            ES_AUTOVSCROLL | ES_READONLY,
                        log.left, log.top, log.right - log.left, log.bottom - log.top, window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(ProgressLogId)), instance, nullptr);
    // A long batch log outgrows the default limit of 30,000 characters.
    SendMessageW(progressLog, EM_SETLIMITTEXT, 0, 0);
    settingsButton =
        CreateSettingsButton(window, SettingsButtonId, ScaledRect(SettingsButtonDesignRect, dpi));
    // The batch's row, hidden while no batch runs.
    progressBar = CreateChild(
        PROGRESS_CLASSW, L"", 0,
        ScaledRect({BatchRowDesign.barLeft, BatchRowDesign.barTop,
                    BatchRowDesign.barLeft + BatchRowDesign.barWidth, BatchRowDesign.barTop + BatchRowHeight},
                   dpi),
        window, ProgressBarId);
    stopButton = CreateChild(
        L"BUTTON", WideFromUtf8(StopButtonText).c_str(), BS_PUSHBUTTON,
        ScaledRect({BatchRowDesign.stopLeft, BatchRowDesign.stopTop,
                    BatchRowDesign.stopLeft + StopButtonWidth, BatchRowDesign.stopTop + BatchRowHeight},
                   dpi),
        window, StopButtonId);
    font = CreateUiFont(dpi);
    SetFontOfChildren(window, font);
}

void MainWindow::ApplyDpi(UINT newDpi) {
    if (newDpi == 0 || newDpi == dpi)
        return;
    dpi = newDpi;
    HFONT old = font;
    font = CreateUiFont(dpi);
    SetFontOfChildren(window, font);
    if (old != nullptr)
        DeleteObject(old);
}

void MainWindow::ApplyLayout() {
    if (progressLog == nullptr)
        return;
    // The rule works in design pixels; its results are scaled back.
    RECT outer;
    GetWindowRect(window, &outer);
    const int width = Unscaled(outer.right - outer.left, dpi);
    const int height = Unscaled(outer.bottom - outer.top, dpi);
    const MainWindowLayout layout = MainWindowLayoutFor(width, height);
    const BatchRowLayout row = BatchRowLayoutFor(width, height);
    const auto place = [this](HWND control, int left, int top, int controlWidth, int controlHeight) {
        SetWindowPos(control, nullptr, Scaled(left, dpi), Scaled(top, dpi), Scaled(controlWidth, dpi),
                     Scaled(controlHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(progressLog, 0, 0, layout.logWidth, layout.logHeight);
    place(settingsButton, layout.buttonLeft, layout.buttonTop, SettingsButtonSize, SettingsButtonSize);
    place(progressBar, row.barLeft, row.barTop, row.barWidth, BatchRowHeight);
    place(stopButton, row.stopLeft, row.stopTop, StopButtonWidth, BatchRowHeight);
}

void MainWindow::DeliverBatch() {
    if (batchThread == nullptr || !batchThread->Deliver({batchLog.get(), batchBox.get(), this}))
        return;
    ShowBatchRow(false);
    handlingDrop = false;
    DragAcceptFiles(window, TRUE);
    if (closeAfterBatch)
        DestroyWindow(window);
}

void MainWindow::ShowBatchRow(bool shown) {
    documentsDone = 0;
    documentCount = 0;
    creep = 0;
    SendMessageW(progressBar, PBM_SETRANGE32, 0, 0);
    SendMessageW(progressBar, PBM_SETPOS, 0, 0);
    EnableWindow(stopButton, shown);
    ShowWindow(progressBar, shown ? SW_SHOW : SW_HIDE);
    ShowWindow(stopButton, shown ? SW_SHOW : SW_HIDE);
    if (shown)
        SetTimer(window, MotionTimerId, MotionIntervalMs, nullptr);
    else
        KillTimer(window, MotionTimerId);
    if (taskbar)
        taskbar->SetProgressState(window, shown ? TBPF_INDETERMINATE : TBPF_NOPROGRESS);
}

void MainWindow::DocumentsDone(int done, int count) {
    documentsDone = done;
    documentCount = count;
    creep = 0;
    SendMessageW(progressBar, PBM_SETRANGE32, 0, std::max(1, count) * BarStepsPerDocument);
    if (taskbar)
        taskbar->SetProgressState(window, TBPF_NORMAL);
    MoveBar();
}

void MainWindow::MoveBar() {
    if (documentCount == 0)
        return;
    const int inHand = documentsDone < documentCount ? creep : 0;
    const int position = documentsDone * BarStepsPerDocument + inHand;
    SendMessageW(progressBar, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    if (taskbar)
        taskbar->SetProgressValue(window, static_cast<ULONGLONG>(position),
                                  static_cast<ULONGLONG>(documentCount) * BarStepsPerDocument);
}

bool MainWindow::AskToStopAndClose() {
    if (closeAfterBatch)
        return false; // asked already: the window goes when the batch has stopped
    const int answer = MessageBoxW(window, WideFromUtf8(CloseDuringBatchText).c_str(),
                                   WideFromUtf8(MainWindowTitle).c_str(), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES)
        return false;
    if (!batchThread->Running())
        return true;
    closeAfterBatch = true;
    batchThread->RequestStop();
    EnableWindow(stopButton, FALSE);
    return false;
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
    // A drop that arrives while one is handled is let go.
    if (handlingDrop || paths.empty())
        return;
    if (batchThread != nullptr) {
        if (batchThread->Start(DroppedTextOf(paths), ReadSettingsOptions(programDirectory).xz3)) {
            handlingDrop = true;
            // The cursor shows that no other drop is taken until the batch ends.
            DragAcceptFiles(window, FALSE);
            ShowBatchRow(true);
        }
        return;
    }
    if (!dropHandler)
        return;
    handlingDrop = true;
    dropHandler(DroppedTextOf(paths));
    handlingDrop = false;
}

} // namespace hexia
