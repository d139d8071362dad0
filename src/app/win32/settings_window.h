// The settings window: three options shown from and saved to the configuration
// file. It holds no state of its own; the check boxes are the only copy of the
// options while it is open.
#pragma once

#include <windows.h>

#include <string>

namespace hexia {

// Creates the window afresh, fills it from the configuration file under
// programDirectory, and shows it modally over owner; returns when the user
// has closed it.
void ShowSettingsWindow(HINSTANCE instance, HWND owner, const std::string& programDirectory);

} // namespace hexia
