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

// The text of `profileFolder`'s registrymodifications.xcu, "" when there is none.
std::string ReadProfileModifications(const std::string& profileFolder);

// `text` (a registrymodifications.xcu, or "" for none) with `items` added
// at its end.
std::string WithProfileItems(std::string text, const std::string& items);

// Drops from `text` (a registrymodifications.xcu) every item that starts with
// `itemStart` and, when `holding` is given, holds it too; an item's line break
// goes with it.
void RemoveProfileItems(std::string& text, const std::string& itemStart, const std::string& holding = "");

// Replaces `profileFolder`'s registrymodifications.xcu with `text`, written
// beside and renamed so that the office never reads half a file. False when
// it could not be written.
bool WriteProfileModifications(const std::string& profileFolder, const std::string& text);

// The text of a file of a profile, "" when there is none.
std::string ReadProfileFile(const std::string& file);

// Replaces `file` with `text` (making its folder), written beside and
// renamed so that the office never reads half a file. False when it could
// not be written.
bool WriteProfileFile(const std::string& file, const std::string& text);

// `text` fit for an XML attribute or element.
std::string XmlEscaped(const std::string& text);

// Locks `profile`'s lock file beside it for this process. -1 when another
// batch holds it (or it cannot be locked).
int LockProfile(const std::string& profile);

} // namespace hexia::office
