// The main window of the Win32 program: the progress log, the settings button
// and the drop target for files. A drop goes to the batch thread when one is
// attached (the window keeps answering, shows the batch's progress and lets it
// be stopped), else to the drop handler, on this thread inside WM_DROPFILES.
#pragma once

#include <windows.h>

#include <shellapi.h>
#include <shobjidl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "components/office/com/com_ptr_win.h"
#include "context/app_context.h"

namespace hexia {

class BatchThread;
class Win32ProgressLog;
class Win32MessageBoxDisplay;

// Posted to the main window when the batch thread has queued something.
inline constexpr UINT WM_HEXIA_BATCH = WM_APP + 1;

// The dropped text for the dropped paths: a single one alone, several each
// followed by "\r\n". "" when there are none.
std::string DroppedTextOf(const std::vector<std::string>& paths);

class MainWindow : private BatchProgress {
public:
    using DropHandler = std::function<void(const std::string& droppedText)>;

    // Creates the window at its design place (hidden); the settings are
    // stored under programDirectory.
    MainWindow(HINSTANCE instance, std::string programDirectory, DropHandler dropHandler);
    ~MainWindow() override;
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Handle() const { return window; }
    HWND ProgressLogBox() const { return progressLog; }

    // `batchThread` must be made with a wake that posts WM_HEXIA_BATCH.
    void AttachBatchThread(BatchThread* batchThread);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void ApplyLayout();
    void ApplyDpi(UINT newDpi);
    void HandleDrop(HDROP drop);
    void DeliverBatch();
    void ShowBatchRow(bool shown);
    void DocumentsDone(int done, int count) override;
    void MoveBar();
    bool AskToStopAndClose();

    HINSTANCE instance;
    std::string programDirectory;
    DropHandler dropHandler;
    HWND window = nullptr;
    HWND progressLog = nullptr;
    HWND settingsButton = nullptr;
    HWND progressBar = nullptr;
    HWND stopButton = nullptr;
    HFONT font = nullptr;
    UINT dpi = 96;
    bool handlingDrop = false;

    BatchThread* batchThread = nullptr;
    std::unique_ptr<Win32ProgressLog> batchLog;
    std::unique_ptr<Win32MessageBoxDisplay> batchBox;
    // The bar counts hundredths of a document; while one is in hand it creeps
    // towards the next whole one, so that a long conversion shows motion.
    int documentsDone = 0;
    int documentCount = 0;
    int creep = 0;
    bool closeAfterBatch = false;
    // The taskbar button's progress; null where the shell has none.
    office::ComPtr<ITaskbarList3> taskbar;
    UINT taskbarButtonCreated = 0;
};

// Gives every child of window the font.
void SetFontOfChildren(HWND window, HFONT font);

} // namespace hexia
