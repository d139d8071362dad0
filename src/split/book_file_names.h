// The file name of each book's PDF: code, book name, claim count for the
// claims, and the title of the invention made safe for a file name.
#pragma once

#include <string>
#include <string_view>

#include "util/paths.h"

namespace hexia {

// Longest file name, in bytes, that file systems take (NAME_MAX, NTFS).
inline constexpr std::size_t MaxFileNameBytes = 255;

// The title as a piece of a file name: \ / : * ? " < > | become their
// full-width forms, control characters are dropped, and trailing dots and
// spaces are trimmed, so the name can only ever name a file in its folder.
std::string SafeFileNameText(std::string_view title);

// "100001(权项数12)权利要求书_T.pdf" for the claims, "100002说明书_T.pdf" and so on
// for the others, with the title made safe and cut at a character boundary so
// that the whole name stays within MaxFileNameBytes. "" for an unknown book.
std::string BookFileName(std::string_view bookName, std::string_view claimCount, std::string_view title);

// The name of a book's Word file beside its PDF: the PDF's name with ".docx"
// for ".pdf", its title cut by a character more where the name would pass
// MaxFileNameBytes.
std::string WordFileName(std::string_view pdfFileName);

// The name of a document's output folder, from the file name of its source
// without the extension: made safe as the title is, so that it can only ever
// name a folder directly in the output root. A name that comes to "", "." or
// ".." ("...pdf", ".pdf") takes the whole file name, with its dots in their
// full-width form. For Windows, a name that Windows would take for a device
// (CON, NUL.v2, com1) has the device's name in its full-width form (ＣＯＮ,
// ＮＵＬ.v2, ｃｏｍ１). Ordinary names stay exactly as they are.
std::string DocumentFolderName(std::string_view fileNameWithoutExtension, std::string_view fileName,
                               PathStyle style = NativePathStyle);

// The longest start of `text` that ends at a character boundary and holds at
// most `maxBytes` bytes.
std::string CutAtCharacterBoundary(std::string_view text, std::size_t maxBytes);

} // namespace hexia
