// The main window of the Win32 program: the progress log, the settings button
// and the drop target for files. What a drop does is up to the handler that
// the program gives it; the handler runs on this thread, inside WM_DROPFILES.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace hexia {

// The dropped text for the dropped paths: a single one alone, several each
// followed by "\r\n". "" when there are none.
std::string DroppedTextOf(const std::vector<std::string>& paths);

class MainWindow {
public:
    using DropHandler = std::function<void(const std::string& droppedText)>;

    // Creates the window at its design place (hidden); the settings are
    // stored under programDirectory.
    MainWindow(HINSTANCE instance, std::string programDirectory, DropHandler dropHandler);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    HWND Handle() const { return window; }
    HWND ProgressLogBox() const { return progressLog; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void ApplyLayout();
    void HandleDrop(HDROP drop);

    HINSTANCE instance;
    std::string programDirectory;
    DropHandler dropHandler;
    HWND window = nullptr;
    HWND progressLog = nullptr;
    HWND settingsButton = nullptr;
    HFONT font = nullptr;
    bool handlingDrop = false;
};

// The system's UI font (the message font of the non-client metrics); the
// caller deletes it.
HFONT CreateUiFont();

// Gives every child of window the font.
void SetFontOfChildren(HWND window, HFONT font);

} // namespace hexia
