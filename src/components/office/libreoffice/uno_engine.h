// One LibreOffice instance kept running for a whole batch and driven over its
// UNO API through a named pipe, so that a batch pays the office's start-up
// once instead of once per document.
#pragma once

#include "components/office/conversion_engine.h"

#include <memory>
#include <string>
#include <vector>

namespace hexia::office {

// Starts soffice.bin from `programFolder` with the profile, and with the
// "NAME=value" entries of `environment` on top of our environment, and connects to it,
// giving up at `deadline` or when a stop is requested. Null when this build
// has no UNO support or the instance does not come up. An instance that goes
// down later is started again for the next document, within its own deadline.
std::unique_ptr<ConversionEngine> StartUnoEngine(const std::string& programFolder,
                                                 const std::string& profileFolder,
                                                 const std::vector<std::string>& environment,
                                                 Deadline deadline, std::stop_token stop);

} // namespace hexia::office
