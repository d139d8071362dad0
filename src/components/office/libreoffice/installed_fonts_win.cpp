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

std::set<std::string> InstalledFonts(const std::vector<std::string>& families) {
    std::set<std::string> installed;
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        return installed;
    }
    for (const auto& family : families) {
        const std::wstring name = PathFromUtf8(family).wstring();
        if (name.empty() || name.size() >= LF_FACESIZE) {
            continue;
        }
        LOGFONTW font{};
        std::wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        font.lfCharSet = DEFAULT_CHARSET;
        // GDI knows a family by its localized name as well ("宋体" for SimSun).
        bool found = false;
        EnumFontFamiliesExW(screen, &font, Found, reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            installed.insert(family);
        }
    }
    ReleaseDC(nullptr, screen);
    return installed;
}

} // namespace hexia::office
