// Places and sizes of the windows are given for 96 DPI (100 %); at any other
// scaling each is multiplied by DPI / 96, as the fonts already are. The
// program declares itself per-monitor aware, so Windows leaves this to it.
#pragma once

#include <windows.h>

namespace hexia {

inline constexpr UINT DesignDpi = 96;

// The DPI of the window's monitor; for a window not made yet (nullptr) the
// DPI of the screen.
UINT DpiOf(HWND window);

// A design value at `dpi`, rounded.
inline int Scaled(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}
// A value at `dpi` back in design pixels.
inline int Unscaled(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(DesignDpi), static_cast<int>(dpi));
}

// The system's UI font (the message font of the non-client metrics) at `dpi`;
// the caller deletes it.
HFONT CreateUiFont(UINT dpi);

} // namespace hexia
