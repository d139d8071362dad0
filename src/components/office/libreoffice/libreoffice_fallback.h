// LibreOffice as the last office suite that Windows tries, after Word and
// WPS: a soffice.exe process per conversion, the text from our DOCX reader.
#pragma once

#include "components/office/word.h"

#include <memory>

namespace hexia::office {

// Null when no soffice.exe is found (the PATH, the install folder that
// LibreOffice records in the registry, the usual install folders).
std::shared_ptr<Application> CreateLibreOfficeFallback();

} // namespace hexia::office
