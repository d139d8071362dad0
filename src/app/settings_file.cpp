#include "app/settings_file.h"

#include <filesystem>

#include "app/ini_file.h"
#include "util/folders.h"
#include "util/utf8_path.h"

namespace hexia {

std::string ConfigFilePath(const std::string& programDirectory) {
    return Utf8FromPath(PathFromUtf8(programDirectory) / "config" / "config.ini");
}

namespace {

// The config folder is used only when it is a folder itself: through a link
// the settings would be read from, and written to, wherever it points.
bool ConfigFolderUsable(const std::string& programDirectory) {
    return IsFolderItself(Utf8FromPath(PathFromUtf8(programDirectory) / "config"));
}

} // namespace

SettingsOptions ReadSettingsOptions(const std::string& programDirectory) {
    const auto file = ConfigFilePath(programDirectory);
    SettingsOptions options;
    if (!ConfigFolderUsable(programDirectory))
        return options;
    options.xz1 = ReadProfileString(file, ConfigSection, "xz1") == "1";
    options.xz2 = ReadProfileString(file, ConfigSection, "xz2") == "1";
    options.xz3 = ReadProfileString(file, ConfigSection, "xz3") == "1";
    return options;
}

bool WriteSettingsOptions(const std::string& programDirectory, const SettingsOptions& options) {
    const auto file = ConfigFilePath(programDirectory);
    if (!ConfigFolderUsable(programDirectory))
        return false;
    const bool first = WriteProfileString(file, ConfigSection, "xz1", options.xz1 ? "1" : "0");
    const bool second = WriteProfileString(file, ConfigSection, "xz2", options.xz2 ? "1" : "0");
    const bool third = WriteProfileString(file, ConfigSection, "xz3", options.xz3 ? "1" : "0");
    return first && second && third;
}

} // namespace hexia
