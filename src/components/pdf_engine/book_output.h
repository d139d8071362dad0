// Putting a written PDF in its place: beside the output under a short
// temporary name, checked, read back, then renamed, so that a full disk or a
// crash never leaves a half-written book under a book's name.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace hexia {

// The temporary name of a PDF being written by process `processId`, with a
// random `number`: ".hexia-<pid>-<n>.part". Short whatever the book's name, so
// a book whose name fills the 255 bytes of a file name can still be written.
std::string TemporaryBookName(long processId, std::uint64_t number);

// Writes `pdf` beside `outputFileName` under a temporary name that cannot be
// guessed, in a file created exclusively and never through a link; checks
// every write and the close, reads the file back and checks that it holds
// `expectedPages` pages, then renames it to `outputFileName`, replacing any
// file there. Otherwise the temporary file is removed and false returned.
// Never throws.
bool PlaceCheckedPdf(std::string_view pdf, const std::string& outputFileName, int expectedPages);

// Removes from `folder` the temporary files of processes that no longer run:
// a process killed while it wrote a book leaves one behind. Files of running
// processes, links and folders are left alone.
void RemoveAbandonedTemporaries(const std::filesystem::path& folder);

} // namespace hexia
