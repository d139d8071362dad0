// The front-end ports of the core for the Win32 program: the log is the main
// window's EDIT control, the message box is MessageBoxW.
#pragma once

#include <windows.h>

#include <string_view>

#include "context/app_context.h"

namespace hexia {

class Win32ProgressLog : public ProgressLog {
public:
    explicit Win32ProgressLog(HWND edit) : edit(edit) {}
    void Empty() override;
    // Adds the text after the last character, scrolls the end into view and
    // repaints at once: the batch runs on this thread and would otherwise
    // show nothing until it ends.
    void Append(std::string_view text) override;

private:
    HWND edit;
};

// One OK button, no icon, no owner, modal for the whole task.
class Win32MessageBoxDisplay : public MessageBoxDisplay {
public:
    void Show(std::string_view title, std::string_view text) override;
};

} // namespace hexia
