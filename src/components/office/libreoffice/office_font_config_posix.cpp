#include "components/office/libreoffice/office_font_config.h"

#include "components/office/libreoffice/office_profile.h"
#include "util/utf8_path.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <system_error>

namespace hexia::office {

std::string ChineseFacesFolder() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(executable.parent_path().parent_path() / "lib" / "hexia" / "faces");
    }
#ifdef HEXIA_FACES_BUILT
    candidates.emplace_back(HEXIA_FACES_BUILT);
#endif
    // Each face file is made only where its source face is installed.
    for (const auto& folder : candidates) {
        for (const char* file :
             {"hexia-song.otf", "hexia-sans.ttc", "hexia-sans-bold.ttc", "hexia-kai.ttc"}) {
            if (fs::exists(folder / file, error)) {
                return Utf8FromPath(folder);
            }
        }
    }
    return {};
}

std::string OfficeFontConfig(const std::string& systemConfig, const std::string& facesFolder) {
    // The rule stands where the system's rules have not yet run, so it sees
    // the family as the document names it. A family with no generic face
    // would get sans-serif from the system's last rule (49-sansserif.conf);
    // with serif in its place, the distribution's CJK rules put the serif
    // face of the text's region first (Noto Serif CJK SC for zh-cn).
    // Being first, it also comes before the system classes a Latin family
    // it knows but that is missing (Tahoma as sans, Consolas as mono): in
    // text marked as Chinese those too now get the serif CJK face instead
    // of the sans one. Text in Latin languages never meets the rule.
    return "<?xml version=\"1.0\"?>\n"
           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
           "<!-- Written by hexia for its own office processes. -->\n"
           "<fontconfig>\n" +
           (facesFolder.empty() ? std::string() : "  <dir>" + XmlEscaped(facesFolder) + "</dir>\n") +
           "  <match target=\"pattern\">\n"
           "    <test name=\"lang\" compare=\"contains\"><string>zh</string></test>\n"
           "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>sans-serif</string></test>\n"
           "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>serif</string></test>\n"
           "    <test qual=\"all\" name=\"family\" compare=\"not_eq\"><string>monospace</string></test>\n"
           "    <edit name=\"family\" mode=\"append_last\"><string>serif</string></edit>\n"
           "  </match>\n"
           "  <include ignore_missing=\"yes\">" +
           XmlEscaped(systemConfig) +
           "</include>\n"
           "</fontconfig>\n";
}

std::vector<std::string> OfficeFontEnvironment(const std::string& profileFolder) {
    // The configuration fontconfig would read for us: FONTCONFIG_FILE or
    // FONTCONFIG_PATH where the user sets them, else the system's fonts.conf.
    FcChar8* found = FcConfigFilename(nullptr);
    if (found == nullptr) {
        return {};
    }
    const std::string systemConfig = reinterpret_cast<const char*>(found);
    FcStrFree(found);
    const std::string file = Utf8FromPath(PathFromUtf8(profileFolder) / "fonts.conf");
    if (systemConfig == file) {
        return {}; // we run under our own office's settings: it would include itself
    }
    const std::string text = OfficeFontConfig(systemConfig, ChineseFacesFolder());
    if (ReadProfileFile(file) != text && !WriteProfileFile(file, text)) {
        return {};
    }
    return {"FONTCONFIG_FILE=" + file};
}

} // namespace hexia::office
