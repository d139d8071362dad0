// The options of the settings window, stored in config/config.ini under the
// program directory, section "config", as "1" or "0". The first two are the
// right-click entries; the third is read by the window's batch when it starts.
#pragma once

#include <string>

namespace hexia {

inline constexpr const char* ConfigSection = "config";

struct SettingsOptions {
    bool xz1 = false; // add hexia to the context menu of Word files
    bool xz2 = false; // add hexia to the context menu of PDF files
    bool xz3 = false; // also write each book as a Word file beside its PDF
};

// programDirectory followed by config/config.ini, with the platform's separator.
std::string ConfigFilePath(const std::string& programDirectory);

// Only the value "1" sets an option; a missing file, section or key clears it,
// and so does a config folder that is a link or a file.
SettingsOptions ReadSettingsOptions(const std::string& programDirectory);

// Writes xz1, then xz2, then xz3. The config folder is never created: without
// it, or when it is a link or a file, nothing is stored. True when every key
// was written.
bool WriteSettingsOptions(const std::string& programDirectory, const SettingsOptions& options);

} // namespace hexia
