// What the two settings options put into the user's desktop, so that a
// right click on a Word or PDF file offers hexia: on Windows a verb in the
// context menu of the file types, on Linux a desktop entry that file managers
// offer under "Open with". Both are the current user's own: no administrator
// rights are needed, and nothing of other users or of the system is touched.
#pragma once

#include <string>
#include <vector>

#include "app/settings_file.h"

namespace hexia {

// The name under which each entry is shown.
inline constexpr const char* ContextMenuText = "用禾匣拆分五书";

// Adds the entries of the ticked options and removes those of the clear ones;
// each entry starts programPath with all the selected files. Returns one line
// for each entry that could not be written or removed, naming it and the
// reason; empty when every change took effect.
std::vector<std::string> ApplyContextMenuEntries(const SettingsOptions& options,
                                                 const std::string& programPath);

// The text of the box that tells the user which entries failed.
std::string ContextMenuFailureText(const std::vector<std::string>& failures);

} // namespace hexia
