// The office suite on Windows: Word through COM, else WPS Writer under its
// current and its older ProgID, else LibreOffice. Whichever answers, the
// batch sees the same object model and logs the same lines.
#include "components/office/com/com_word_win.h"
#include "components/office/libreoffice/libreoffice_fallback.h"
#include "components/office/office_time_limit.h"
#include "components/office/word.h"

#include <cstdlib>

namespace hexia::office {

std::shared_ptr<Application> CreateWordApplication() {
    const auto timeLimit = OfficeTimeLimit(std::getenv("HEXIA_OFFICE_TIMEOUT"));
    for (const wchar_t* progId : {L"Word.Application", L"KWPS.Application", L"wps.Application"})
        if (auto application = CreateComWordApplication(progId, timeLimit))
            return application;
    // LibreOffice, when neither Word nor WPS can be created.
    return CreateLibreOfficeFallback();
}

} // namespace hexia::office
