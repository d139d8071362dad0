#pragma once

#include <string>

namespace hexia {

// The folder that holds temp/ and config/: the executable's folder, or the
// folder named by the environment variable HEXIA_HOME. On Windows, when the
// executable's folder is not writable, %LOCALAPPDATA%\hexia instead. No
// trailing separator.
std::string ProgramDirectory();

} // namespace hexia
