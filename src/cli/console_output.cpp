#include "cli/console_output.h"

namespace hexia {

std::string WithCrLfLineEnds(std::string_view text, bool& pendingCr) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n' && !pendingCr)
            converted += '\r';
        converted += c;
        pendingCr = c == '\r';
    }
    return converted;
}

} // namespace hexia
