// How long the office suite may take over one document before it is ended.
#pragma once

#include <chrono>

namespace hexia::office {

inline constexpr std::chrono::milliseconds DefaultTimeLimit = std::chrono::seconds(120);

// The time limit that HEXIA_OFFICE_TIMEOUT gives: a positive number of
// seconds ("30", "0.5"). DefaultTimeLimit when it is unset or not such a number.
std::chrono::milliseconds OfficeTimeLimit(const char* environmentValue);

} // namespace hexia::office
