// Reads the main text of a DOCX package the way Word's Range.Text gives it.
#pragma once

#include "components/office/word.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace hexia::office {

// The main story of a WordprocessingML document body, given as the XML of the
// main document part:
// - each paragraph ends with "\r"; a paragraph that carries a section break
//   ends with "\f" instead;
// - a manual page break gives "\f", a line break "\v", a column break "\x0e",
//   a tab "\t";
// - table cells come in order; the end of a cell and of a row are "\r\a", as
//   Word marks them;
// - field results are kept and field codes dropped; hyperlinks, content
//   controls and inserted revisions are kept, deleted revisions dropped;
// - text boxes, drawings, footnotes, headers and footers are not part of it.
// Returns false when the XML cannot be parsed.
bool MainTextFromDocumentXml(std::string_view documentXml, std::string& text);

// The largest main document part that is read. Patent applications come in
// parts of a few megabytes; a part that inflates past this is a zip bomb, not
// a document.
inline constexpr std::uint64_t MaxPartSize = 64u * 1024u * 1024u;

// Opens the DOCX package at `path`, finds its main document part and reads its
// text. BadArgument when the file is missing, is no zip package or has no
// readable main document part; TooLarge when that part inflates past
// MaxPartSize or would cost more memory to parse than any document needs.
OfficeStatus ReadDocxMainText(const std::string& path, std::string& text);

// True when `path` is a zip package whose main document part, as the package
// gives its size, inflates past MaxPartSize. Inflates nothing.
bool DocxMainPartTooLarge(const std::string& path);

// True when the file starts like a zip package (as DOCX files do).
bool LooksLikeZipPackage(const std::string& path);

} // namespace hexia::office
