// The page-text clean-up against the plain expression it replaces: the
// linear pattern must find exactly the matches of "\n\s*\r".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "components/regex_object.h"
#include "split/normalise.h"

namespace {

std::string PlainNormalise(std::string_view text) {
    hexia::RegexObject regex;
    std::string result = regex.Create("\\n\\s*\\r", text) ? regex.Replace("") : std::string(text);
    if (result.starts_with("\r\n"))
        result.erase(0, 2);
    if (result.ends_with("\r\n"))
        result.erase(result.size() - 2);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The plain expression is quadratic on long runs of line feeds; it is
    // only the reference here, so inputs stay short.
    if (size > 4096)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (hexia::NormaliseDocumentText(text) != PlainNormalise(text))
        __builtin_trap();
    return 0;
}
