#pragma once

#include <string>

namespace hexia {

// The folder that the system names for temporary files, whether it exists or
// not: on POSIX the first of TMPDIR, TMP, TEMP and TEMPDIR that is set, else
// /tmp; on Windows what GetTempPathW gives. No trailing separator.
std::string SystemTempFolder();

} // namespace hexia
