// Which fonts Windows has, for the replacement table of our office profiles.
#include "components/office/libreoffice/font_substitution.h"

#include "util/utf8_path.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace hexia::office {
namespace {

int CALLBACK TakeFirst(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM first) {
    *reinterpret_cast<std::wstring*>(first) = font->lfFaceName;
    return 0;
}

// Any installed family will do: Windows and Wine have different ones.
TEST(InstalledFonts, FindsInstalledFamiliesAndNotMissingOnes) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET;
    std::wstring first;
    EnumFontFamiliesExW(screen, &all, TakeFirst, reinterpret_cast<LPARAM>(&first), 0);
    ReleaseDC(nullptr, screen);
    ASSERT_FALSE(first.empty());
    const std::string installed = Utf8FromPath(first);
    EXPECT_EQ(InstalledFonts({installed, "No Such Font 无此字体", ""}), std::set<std::string>{installed});
}

} // namespace
} // namespace hexia::office
