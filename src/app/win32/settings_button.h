// The settings button: an owner-drawn push button showing a white gear on a
// grey square, green while the mouse is over it or it is pressed. The gear is
// a vector path scaled to the button, so it stays sharp at any scaling.
#pragma once

#include <windows.h>

namespace hexia {

// Creates the button as a child of parent; its clicks reach the parent as
// WM_COMMAND with the given id.
HWND CreateSettingsButton(HWND parent, int id, const RECT& place);

// For the parent's WM_DRAWITEM of the button.
void DrawSettingsButton(const DRAWITEMSTRUCT& item);

} // namespace hexia
