#include "components/office/office_time_limit.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace hexia::office {

std::chrono::milliseconds OfficeTimeLimit(const char* environmentValue) {
    if (environmentValue == nullptr || *environmentValue == '\0') {
        return DefaultTimeLimit;
    }
    char* end = nullptr;
    errno = 0;
    const double seconds = std::strtod(environmentValue, &end);
    // A day at most: beyond that it is a typing error, not a limit.
    if (errno != 0 || end == environmentValue || *end != '\0' || !(seconds > 0) || seconds > 86400) {
        return DefaultTimeLimit;
    }
    return std::max(std::chrono::milliseconds(1),
                    std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
}

} // namespace hexia::office
