#include <cstdlib>

#include "cli/help_language.h"

namespace hexia {

HelpLanguage UserHelpLanguage() {
    return HelpLanguageOfLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

} // namespace hexia
