// Paths are UTF-8 text throughout the program. These carry them to and from
// std::filesystem, whose narrow strings are in the ANSI code page on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace hexia {

std::filesystem::path PathFromUtf8(std::string_view path);
std::string Utf8FromPath(const std::filesystem::path& path);

} // namespace hexia
