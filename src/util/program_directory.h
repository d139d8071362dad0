#pragma once

#include <string>

namespace hexia {

// The folder that holds temp/: the executable's folder, or the folder named
// by the environment variable HEXIA_HOME. When the executable's folder is not
// writable, the user's own folder instead: %LOCALAPPDATA%\hexia on Windows,
// $XDG_CACHE_HOME/hexia (~/.cache/hexia) on Linux, where a folder under /usr,
// /bin or /sbin also counts as not writable, even for root. Made when missing.
// No trailing separator.
std::string ProgramDirectory();

// The folder that holds config/: the same as ProgramDirectory, except on Linux
// for an installed program, which keeps its settings in $XDG_CONFIG_HOME/hexia
// (~/.config/hexia). Made when missing. No trailing separator.
std::string ConfigDirectory();

// The full path of this program's executable; "" when the system does not say.
std::string ProgramPath();

} // namespace hexia
