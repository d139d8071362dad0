// Writing a file that must be new, where others may write too: the file is
// created exclusively and never through a link, so that a link planted at the
// name cannot turn the write onto another file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hexia {

// Creates `path` as a new file, failing when anything is there already (a
// link, even one to nowhere, included), and writes `bytes` into it, checking
// every write and the close. A file made here but not written whole is
// removed again. True when the whole file was written.
bool WriteNewFile(const std::string& path, std::string_view bytes);

// A number from the system's random source, for names that others must not
// be able to guess.
std::uint64_t UnguessableNumber();

} // namespace hexia
