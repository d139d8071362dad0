// What the Word files of a document's books hold, as one text that a test
// compares with a committed expectation, on Linux and on Windows alike.
#pragma once

#include <filesystem>
#include <string>

namespace hexia {

// For each .docx file in `folder`, by name: its name, then one line per part
// of its package, by part name, with the part's inflated size and a hash of
// its bytes. The zip's own bytes are left out: libzip stores the entries'
// times in the local time zone, and another zlib may deflate differently.
// A file that does not open as a package gives "(unreadable)".
std::string WordBooksManifest(const std::filesystem::path& folder);

// The committed text of `path`, read as bytes.
std::string FileText(const std::filesystem::path& path);

} // namespace hexia
