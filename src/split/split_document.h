// Splitting one application document into its books: conversion through the
// office suite for a Word source, page analysis, the summary lines, and one
// PDF per book in a folder named after the document.
#pragma once

#include <string>
#include <string_view>

#include "context/app_context.h"

namespace hexia {

// Logged after the summary lines when no page of a readable document starts
// a book.
inline constexpr std::string_view NoBookText = "××××各页前三行均未找到五书标题（权利要求书、说明书、说明书附"
                                               "图、说明书摘要、摘要附图），未写出任何文件！\r\n";

// Logged before the summary lines when the PDF to split cannot be opened: it
// was deleted, truncated or damaged before its pages could be read.
inline constexpr std::string_view UnreadablePdfText =
    "××××PDF文件无法读取（可能已被删除、截断或损坏），未写出任何文件！\r\n";

// The line logged before the summary lines when the office suite could not
// convert a Word document, saying why; "" for Ok.
std::string ConversionFailedText(office::OfficeStatus status);

// What happened to one document, beyond what its log lines say.
struct DocumentOutcome {
    // The office suite's answer to the export of a Word source; Ok for a PDF.
    office::OfficeStatus conversion = office::OfficeStatus::Ok;
    // No page started a book, so nothing was written.
    bool noBook = false;
    int booksWritten = 0;
    int booksFailed = 0;
    // A stop came while the document was in hand: it was abandoned, nothing
    // of it was logged after its header, and no book of it is left half done.
    bool stopped = false;
};

// `pdfPath`: on entry where a Word source is exported to; for a PDF source it
// is replaced by `sourcePath`. `outputRoot` ends with a separator; the books go
// to the folder that ChooseOutputFolder gives. Without a running office
// (context.WordDocuments empty) a Word source fails with StartFailed. A folder
// that this call made and wrote no book into is removed again. Everything
// worth telling the user is appended to context.progressLog.
DocumentOutcome SplitApplicationDocument(AppContext& context, const std::string& sourcePath,
                                         std::string& pdfPath, const std::string& outputRoot);

// True for a source that is split as it is; any other goes through the office suite.
bool IsPdfSource(const std::string& sourcePath);

// The output folder of a document: outputRoot + its file name without the
// extension + the separator.
std::string DocumentOutputFolder(const std::string& sourcePath, const std::string& outputRoot);

} // namespace hexia
