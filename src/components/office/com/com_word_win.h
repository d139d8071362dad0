// The Word object model on an office suite reached through COM automation:
// Word itself, or WPS Writer, which offers the same objects under its own
// ProgIDs. Every call has the time limit of the document it serves.
#pragma once

#include "components/office/word.h"

#include <chrono>
#include <memory>
#include <string>

namespace hexia::office {

// Null when `progId` is not registered or its server does not start.
std::shared_ptr<Application> CreateComWordApplication(const std::wstring& progId,
                                                      std::chrono::milliseconds timeLimit);

} // namespace hexia::office
