#include "components/office/libreoffice/office_font_config.h"

namespace hexia::office {

std::string ChineseFacesFolder() {
    return {};
}

// LibreOffice on Windows matches fonts through the system, not fontconfig.
std::vector<std::string> OfficeFontEnvironment(const std::string&) {
    return {};
}

} // namespace hexia::office
