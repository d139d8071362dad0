#include "util/system_temp_folder.h"

#include <cstdlib>

namespace hexia {

std::string SystemTempFolder() {
    // The variables that the standard library's temp_directory_path reads, in its order.
    for (const char* name : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0')
            continue;
        std::string folder = value;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return "/tmp";
}

} // namespace hexia
