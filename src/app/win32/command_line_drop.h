// Files named on the command line, as Explorer's context-menu verb and its
// "Send to" hand them over, are handled exactly as a drop of the same files in
// the same order: the program posts them to its window as a shell drop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace hexia {

// The files named by the command line (the program's name not among them),
// made absolute from the working folder, in their order.
std::vector<std::wstring> CommandLineFiles(const wchar_t* commandLine);

// Posts the files to the window as a WM_DROPFILES; nothing when there are none.
void PostDrop(HWND window, const std::vector<std::wstring>& files);

} // namespace hexia
