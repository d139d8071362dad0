// Settings that our office profiles carry so that a document from outside can
// run nothing and fetch nothing while it is converted. The profiles are this
// program's own (never the user's LibreOffice profile), so the settings stay
// in them; they are written again before each batch, as LibreOffice may have
// rewritten the file since.
#pragma once

#include <string>
#include <vector>

namespace hexia::office {

struct ProfileSetting {
    std::string path;  // the configuration node, "/org.openoffice.Office.Common/Security/Scripting"
    std::string name;  // the property
    std::string value; // as the registry writes it: "true", "3"
};

// What a conversion profile turns off:
// - macros: MacroSecurityLevel 3 (only macros from trusted places, of which
//   the profile names none) and DisableMacrosExecution, on top of the loads'
//   own MacroExecutionMode;
// - linked images and other links: BlockUntrustedRefererLinks, so that a
//   picture linked from a document (to a web address, a local file or a
//   network share) is neither fetched nor embedded; Writer's link update mode
//   "never" (2).
const std::vector<ProfileSetting>& LockedDownSettings();

// Records `settings` in `profileFolder`'s registrymodifications.xcu, each in
// place of an earlier value of the same property; the rest of the file is
// kept. False when the file could not be written.
bool SeedProfileSettings(const std::string& profileFolder, const std::vector<ProfileSetting>& settings);

} // namespace hexia::office
