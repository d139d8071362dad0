// LibreOffice on Windows is not driven yet: the factory finds no suite after
// Word and WPS.
#include "components/office/libreoffice_fallback.h"

namespace hexia::office {

std::shared_ptr<Application> CreateLibreOfficeFallback() {
    return nullptr;
}

} // namespace hexia::office
