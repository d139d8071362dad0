// The last office suite tried on Windows, after Word and WPS: LibreOffice,
// run as a process per conversion.
#pragma once

#include "components/office/word.h"

#include <memory>

namespace hexia::office {

// Null when no LibreOffice can be found or started.
std::shared_ptr<Application> CreateLibreOfficeFallback();

} // namespace hexia::office
