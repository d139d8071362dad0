#include "batch/batch_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "util/utf8_path.h"

namespace hexia {

namespace {

// A path that names nothing (a Word file deleted since the drop, say) is the
// same file only as the same text; it fails later with its own message.
bool SameFile(const std::string& first, const std::string& second) {
    if (first == second)
        return true;
    std::error_code error;
    return std::filesystem::equivalent(PathFromUtf8(first), PathFromUtf8(second), error) && !error;
}

} // namespace

std::vector<BatchFile> EachFileOnce(const std::vector<std::string>& paths) {
    std::vector<BatchFile> files;
    for (const std::string& path : paths) {
        const auto earlier = std::find_if(files.begin(), files.end(),
                                          [&](const BatchFile& file) { return SameFile(file.path, path); });
        if (earlier != files.end())
            ++earlier->mentions;
        else
            files.push_back({path});
    }
    return files;
}

std::string NamedMoreThanOnceLine(std::string_view fileName) {
    std::string line(NamedMoreThanOnceText);
    return line.replace(line.find("%s"), 2, fileName);
}

} // namespace hexia
