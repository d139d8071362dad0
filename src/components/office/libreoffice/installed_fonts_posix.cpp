#include "components/office/libreoffice/font_substitution.h"

#include "components/office/libreoffice/office_font_config.h"

#include <fontconfig/fontconfig.h>

namespace hexia::office {

namespace {

// Listing matches every family name a font carries, its localized ones as
// well, where matching would offer a substitute.
bool Listed(FcConfig* config, const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool found = false;
    if (pattern != nullptr && objects != nullptr &&
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()))) {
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
    return found;
}

} // namespace

std::set<std::string> InstalledFonts(const std::vector<std::string>& families) {
    std::set<std::string> installed;
    // A configuration of our own: the office's workers ask from several
    // threads, and fonts installed while we run are seen.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return installed;
    }
    // Our own faces count as installed: our office processes see them
    // (OfficeFontEnvironment), though the system does not.
    const std::string faces = ChineseFacesFolder();
    if (!faces.empty()) {
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(faces.c_str()));
    }
    for (const auto& family : families) {
        if (Listed(config, family)) {
            installed.insert(family);
        }
    }
    FcConfigDestroy(config);
    return installed;
}

} // namespace hexia::office
