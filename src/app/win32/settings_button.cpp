#include "app/win32/settings_button.h"

#include <commctrl.h>
#include <objidl.h>
// objidl.h first: gdiplus.h needs its property types.
#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace hexia {

namespace {

constexpr UINT_PTR HotTrackingId = 1;
constexpr wchar_t HotProperty[] = L"hexia.hot";

// A gear of eight straight-sided teeth in a 30 x 30 box centred on the origin,
// with a hole through which the square shows (alternate fill).
Gdiplus::GraphicsPath* NewGearPath() {
    constexpr int teeth = 8;
    constexpr double body = 8.5, tip = 11.5, halfTooth = 2.2, hole = 3.6;
    constexpr double pi = 3.14159265358979323846;
    const double atBody = std::asin(halfTooth / body), atTip = std::asin(halfTooth / tip);
    std::vector<Gdiplus::PointF> outline;
    auto at = [&](double radius, double angle) {
        outline.emplace_back(static_cast<Gdiplus::REAL>(radius * std::sin(angle)),
                             static_cast<Gdiplus::REAL>(-radius * std::cos(angle)));
    };
    for (int i = 0; i < teeth; ++i) {
        const double centre = 2 * pi * i / teeth;
        at(body, centre - atBody);
        at(tip, centre - atTip);
        at(tip, centre + atTip);
        at(body, centre + atBody);
        // The rim up to the next tooth.
        const double next = 2 * pi * (i + 1) / teeth - atBody;
        for (int step = 1; step < 6; ++step)
            at(body, centre + atBody + (next - centre - atBody) * step / 6);
    }
    auto* path = new Gdiplus::GraphicsPath(Gdiplus::FillModeAlternate);
    path->AddPolygon(outline.data(), static_cast<INT>(outline.size()));
    path->AddEllipse(static_cast<Gdiplus::REAL>(-hole), static_cast<Gdiplus::REAL>(-hole),
                     static_cast<Gdiplus::REAL>(2 * hole), static_cast<Gdiplus::REAL>(2 * hole));
    return path;
}

bool IsHot(HWND button) {
    return GetPropW(button, HotProperty) != nullptr;
}

void SetHot(HWND button, bool hot) {
    if (hot == IsHot(button))
        return;
    if (hot)
        SetPropW(button, HotProperty, reinterpret_cast<HANDLE>(1));
    else
        RemovePropW(button, HotProperty);
    InvalidateRect(button, nullptr, FALSE);
}

// Owner-drawn buttons are told when they are pressed but not when the mouse is
// over them; the subclass follows the mouse.
LRESULT CALLBACK HotTracking(HWND button, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    switch (message) {
    case WM_MOUSEMOVE:
        if (!IsHot(button)) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, button, 0};
            TrackMouseEvent(&track);
            SetHot(button, true);
        }
        break;
    case WM_MOUSELEAVE:
        SetHot(button, false);
        break;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    case WM_NCDESTROY:
        RemovePropW(button, HotProperty);
        RemoveWindowSubclass(button, HotTracking, HotTrackingId);
        break;
    default:
        break;
    }
    return DefSubclassProc(button, message, wParam, lParam);
}

} // namespace

HWND CreateSettingsButton(HWND parent, int id, const RECT& place) {
    HWND button =
        CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, place.left, place.top,
                        place.right - place.left, place.bottom - place.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    SetWindowSubclass(button, HotTracking, HotTrackingId, 0);
    return button;
}

void DrawSettingsButton(const DRAWITEMSTRUCT& item) {
    static Gdiplus::GraphicsPath* const gear = NewGearPath();
    const bool highlighted = (item.itemState & ODS_SELECTED) != 0 || IsHot(item.hwndItem);
    const RECT& box = item.rcItem;
    const int width = box.right - box.left, height = box.bottom - box.top;

    Gdiplus::Graphics graphics(item.hDC);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    const Gdiplus::SolidBrush square(highlighted ? Gdiplus::Color(0x2e, 0xa0, 0x43)
                                                 : Gdiplus::Color(0x80, 0x80, 0x80));
    graphics.FillRectangle(&square, box.left, box.top, width, height);
    const auto scale = static_cast<Gdiplus::REAL>(std::min(width, height) / 30.0);
    graphics.TranslateTransform(static_cast<Gdiplus::REAL>(box.left + width / 2.0),
                                static_cast<Gdiplus::REAL>(box.top + height / 2.0));
    graphics.ScaleTransform(scale, scale);
    const Gdiplus::SolidBrush white(Gdiplus::Color(0xff, 0xff, 0xff));
    graphics.FillPath(&white, gear);
}

} // namespace hexia
