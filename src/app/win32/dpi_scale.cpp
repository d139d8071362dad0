#include "app/win32/dpi_scale.h"

namespace hexia {

namespace {

// GetDpiForWindow came with Windows 10 1607; older systems have one DPI for
// every monitor, which the screen's device context gives.
UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : DesignDpi;
}

} // namespace

UINT DpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto forWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (window != nullptr && forWindow != nullptr)
        if (const UINT dpi = forWindow(window); dpi != 0)
            return dpi;
    return ScreenDpi();
}

HFONT CreateUiFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The metrics are those of the screen's DPI; a window on a monitor of
    // another scaling gets the font at its own.
    const UINT screen = DpiOf(nullptr);
    if (dpi != screen)
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi), static_cast<int>(screen));
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

} // namespace hexia
