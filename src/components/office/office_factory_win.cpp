// The office suite on Windows.
#include "components/office/libreoffice_fallback.h"
#include "components/office/word.h"

namespace hexia::office {

std::shared_ptr<Application> CreateWordApplication() {
    return CreateLibreOfficeFallback();
}

} // namespace hexia::office
