// hexia.exe: the desktop program on Windows. Creates the shared objects,
// shows the main window and hands every drop to the drop intake, which runs
// on the batch's thread while this one keeps the window answering. Files named
// on the command line (a context-menu verb, "Send to") are dropped on the
// window once it is shown.
#include <windows.h>

#include <commctrl.h>
#include <objidl.h>
// objidl.h first: gdiplus.h needs its property types.
#include <gdiplus.h>
#include <objbase.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/batch_thread.h"
#include "app/drop_intake.h"
#include "app/shared_objects.h"
#include "app/steady_clock.h"
#include "app/win32/command_line_drop.h"
#include "app/win32/main_window.h"
#include "app/win32/selection_gathering.h"
#include "app/win32/test_drop_hook.h"
#include "app/win32/win32_ports.h"
#include "context/app_context.h"
#include "util/folders.h"
#include "util/program_directory.h"

namespace {

// Releases the shared objects when wWinMain returns, after the window is gone.
struct SharedObjectsRelease {
    hexia::AppContext& context;
    ~SharedObjectsRelease() { hexia::ReleaseSharedObjects(context); }
};

struct ComApartment {
    const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ~ComApartment() {
        if (SUCCEEDED(result))
            CoUninitialize();
    }
};

struct GdiPlus {
    ULONG_PTR token = 0;
    GdiPlus() {
        const Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiPlus() { Gdiplus::GdiplusShutdown(token); }
};

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    const ComApartment com;
    const GdiPlus gdiPlus;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    InitCommonControlsEx(&controls);

    // A process started for one file of a selection may hand it to the
    // process that gathers the selection, and end before any window is made.
    std::unique_ptr<hexia::SelectionGathering> gathering;
    if (std::vector<std::wstring> files = hexia::CommandLineFiles(GetCommandLineW()); !files.empty()) {
        gathering = hexia::SelectionGathering::Join(instance, std::move(files));
        if (!gathering)
            return 0;
    }

    hexia::AppContext context;
    context.ProgramDirectory = hexia::ProgramDirectory();
    // Made at start, so that the settings can be saved in a freshly unpacked
    // program folder.
    hexia::CreateFolderTree(context.ProgramDirectory + "\\config");
    hexia::CreateSharedObjects(context);
    SharedObjectsRelease release{context};

    hexia::MainWindow window(instance, context.ProgramDirectory, [&context](const std::string& droppedText) {
        hexia::ProcessDroppedFiles(context, droppedText);
    });
    hexia::Win32ProgressLog progressLog(window.ProgressLogBox());
    hexia::Win32MessageBoxDisplay messageBox;
    hexia::SteadyClock clock;
    context.progressLog = &progressLog;
    context.messageBox = &messageBox;
    context.clock = &clock;
    // Stopped and waited for before the window goes.
    hexia::BatchThread batchThread(
        context, [handle = window.Handle()] { PostMessageW(handle, hexia::WM_HEXIA_BATCH, 0, 0); });
    window.AttachBatchThread(&batchThread);

    ShowWindow(window.Handle(), show);
    UpdateWindow(window.Handle());
    hexia::PostTestDrop(window.Handle());
    if (gathering)
        gathering->DropWhenGathered(window.Handle());

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
