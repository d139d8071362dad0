// The office suite on Windows. Word and WPS are driven through COM, which this
// build does not do yet: the factory finds no suite, so a batch of Word files
// logs that the office could not be started, and a batch of PDF files runs as
// everywhere else.
#include "components/office/word.h"

namespace hexia::office {

std::shared_ptr<Application> CreateWordApplication() {
    return nullptr;
}

} // namespace hexia::office
