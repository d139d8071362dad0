#include "cli/help_language.h"

#include <string_view>

namespace hexia {

HelpLanguage HelpLanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0')
            continue;
        // language[_territory][.codeset][@modifier]
        const std::string_view locale = value;
        const std::string_view language = locale.substr(0, locale.find_first_of("_.@"));
        return language == "zh" ? HelpLanguage::Chinese : HelpLanguage::English;
    }
    return HelpLanguage::English;
}

HelpLanguage HelpLanguageOfUiLanguage(std::uint16_t languageId) {
    // PRIMARYLANGID and LANG_CHINESE of the Windows headers, which this file
    // is built without.
    constexpr std::uint16_t PrimaryLanguageMask = 0x3FF;
    constexpr std::uint16_t LanguageChinese = 0x04;
    return (languageId & PrimaryLanguageMask) == LanguageChinese ? HelpLanguage::Chinese
                                                                 : HelpLanguage::English;
}

} // namespace hexia
