// The Word object model on top of LibreOffice: the PDF export goes through
// LibreOffice, the main text comes from our own DOCX reader (other formats are
// written as DOCX by LibreOffice from the same load as their PDF). Documents
// that the batch announces are converted ahead by a pool of office processes;
// the object model's calls only wait for their results.
#pragma once

#include "components/office/office_time_limit.h"
#include "components/office/word.h"

#include <chrono>
#include <string>
#include <vector>

namespace hexia::office {

struct LibreOfficeOptions {
    enum class Mode {
        Automatic, // one office instance for the batch when possible, else a process per conversion
        ProcessPerConversion,
        SharedInstance, // one office instance for the batch, or no application at all
    };

    // The soffice program; empty: FindSoffice().
    std::string sofficePath;
    // LibreOffice's user profile; empty: DefaultProfileFolder(). A profile that
    // another running batch holds is not shared: a private one is used then.
    std::string profileFolder;
    // Longest time one document may take, all attempts together, before the
    // office is killed.
    std::chrono::milliseconds timeLimit = DefaultTimeLimit;
    Mode mode = Mode::Automatic;
    // Office processes that convert at once; 0: one per core, at most
    // MaxOfficeProcesses. Each has a profile of its own: the first
    // `profileFolder`, the others that name followed by "-2", "-3" and so on.
    int officeProcesses = 0;
};

inline constexpr int MaxOfficeProcesses = 4;

// OfficeTimeLimit(), which reads HEXIA_OFFICE_TIMEOUT, and DefaultTimeLimit
// are declared in office_time_limit.h, shared with the Windows adapters.

// True when `path` names a file that can be run as a program.
bool IsProgramFile(const std::string& path);

// The soffice program: the first "soffice" or "libreoffice" ("soffice.exe" on
// Windows) on `pathVariable` (a PATH-style list, ";"-separated on Windows),
// then the first found in `installFolders`; "" when none.
std::string FindSoffice(const std::string& pathVariable, const std::vector<std::string>& installFolders);
// The same with the environment's PATH and the usual install folders (on
// Windows also the install folder that LibreOffice records in the registry).
std::string FindSoffice();

// A profile kept between batches, so that only the first batch pays for its
// creation: $XDG_CACHE_HOME/hexia/libreoffice-profile, or under ~/.cache; on
// Windows %LOCALAPPDATA%\hexia\libreoffice-profile.
std::string DefaultProfileFolder();

// Null when soffice cannot be found or is not executable, or when
// SharedInstance is asked for and the instance cannot be started. The default
// factory, CreateWordApplication(), takes the time limit from the
// environment's HEXIA_OFFICE_TIMEOUT.
std::shared_ptr<Application> CreateWordApplication(const LibreOfficeOptions& options);

// True when this build can drive a long-lived office instance over UNO.
bool SharedInstanceAvailable();

} // namespace hexia::office
