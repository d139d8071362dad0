// Which fonts Windows has, for the replacement table of our office profiles.
#include "components/office/libreoffice/font_substitution.h"

#include <gtest/gtest.h>

namespace hexia::office {
namespace {

// Tahoma comes with Windows and with Wine.
TEST(InstalledFonts, FindsWindowsFontsAndNotMissingOnes) {
    EXPECT_EQ(InstalledFonts({"Tahoma", "No Such Font 无此字体", ""}), std::set<std::string>{"Tahoma"});
}

} // namespace
} // namespace hexia::office
