// A way for the window tests to drop files on the program. No tool under Wine
// performs a shell drag and drop, so the program posts the drop to itself:
// when HEXIA_TEST_DROP names files (full paths separated by '|'), it builds an
// HDROP with a DROPFILES block as the shell does and posts WM_DROPFILES to the
// main window once that is shown.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace hexia {

// The HDROP for the paths (UTF-16, each ended by NUL, the list by one more),
// owned by whoever receives the WM_DROPFILES.
HDROP NewDrop(const std::vector<std::wstring>& paths);

// Posts the drop named by HEXIA_TEST_DROP, if any.
void PostTestDrop(HWND window);

} // namespace hexia
