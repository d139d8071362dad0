#include "components/office/libreoffice/font_substitution.h"

#include <fontconfig/fontconfig.h>

namespace hexia::office {

bool FontInstalled(const std::string& family) {
    // A configuration of our own for each question: the office's workers ask
    // from several threads, and fonts installed while we run are seen.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool found = false;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()))) {
        // Listing matches every family name a font carries, its localized
        // ones as well, where matching would offer a substitute.
        if (FcFontSet* fonts = FcFontList(config, pattern, objects)) {
            found = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects != nullptr) {
        FcObjectSetDestroy(objects);
    }
    if (pattern != nullptr) {
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

} // namespace hexia::office
