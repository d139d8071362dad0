// Which language the help speaks: Chinese for a user whose system speaks
// Chinese, English for everyone else. The log lines are Chinese for all.
#pragma once

#include <cstdint>

#include "cli/help_text.h"

namespace hexia {

// This user's language: on Linux the locale's language for messages, on
// Windows the user's language of the user interface.
HelpLanguage UserHelpLanguage();

// The locale's language as the C library picks it for messages: the first of
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides. Chinese for
// "zh" and "zh_…" ("zh_CN.UTF-8", "zh_TW"); null stands for unset.
HelpLanguage HelpLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

// A Windows language identifier (LANGID): Chinese when its primary language
// is Chinese, whatever the region.
HelpLanguage HelpLanguageOfUiLanguage(std::uint16_t languageId);

} // namespace hexia
