#include "components/office/libreoffice/font_substitution.h"

#include "util/utf8_path.h"

#include <windows.h>

#include <cwchar>

namespace hexia::office {

namespace {

int CALLBACK Found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

} // namespace

bool FontInstalled(const std::string& family) {
    const std::wstring name = PathFromUtf8(family).wstring();
    LOGFONTW font{};
    if (name.empty() || name.size() >= LF_FACESIZE) {
        return false;
    }
    std::wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    font.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return false;
    }
    // GDI knows a family by its localized name as well ("宋体" for SimSun).
    bool found = false;
    EnumFontFamiliesExW(screen, &font, Found, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

} // namespace hexia::office
