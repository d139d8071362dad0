#include <windows.h>

#include "cli/help_language.h"

namespace hexia {

// The language of the user's menus and dialogs, which a Chinese Windows shows
// whatever the code page of its console.
HelpLanguage UserHelpLanguage() {
    return HelpLanguageOfUiLanguage(GetUserDefaultUILanguage());
}

} // namespace hexia
