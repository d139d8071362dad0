// LibreOffice user profiles for our office processes: each process has one of
// its own, kept between batches, and seeded with the office's version so that
// LibreOffice does not take every start for its first.
#pragma once

#include <string>

namespace hexia::office {

// The version that the installed office records as ooSetupLastVersion after a
// start with a window ("7.4" for 7.4.x), read from the registry data beside
// `programFolder`; "" when it cannot be found.
std::string InstalledOfficeVersion(const std::string& programFolder);

// Makes `profileFolder`'s registrymodifications.xcu record `version` as the
// last version run. A headless start never records it, and without it every
// start reruns the office's first-start work (its graphics self-tests, about
// three seconds). The rest of an existing file is kept. False when the file
// could not be written.
bool SeedProfileVersion(const std::string& profileFolder, const std::string& version);

// Writes `text`, the content of `profileFolder`'s registrymodifications.xcu,
// back with `items` added at its end (a new file with only them when `text`
// has none). Written beside and renamed, so that a profile is never left with
// half a file. False when it could not be written.
bool WriteProfileItems(const std::string& profileFolder, std::string text, const std::string& items);

// Locks `profile`'s lock file beside it for this process. -1 when another
// batch holds it (or it cannot be locked).
int LockProfile(const std::string& profile);

} // namespace hexia::office
