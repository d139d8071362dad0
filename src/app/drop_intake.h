// What happens when files are dropped: classification of the batch, and
// either the refusal box or the five-book batch.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "batch/run_five_book_batch.h"
#include "context/app_context.h"

namespace hexia {

inline constexpr std::string_view FiveBookSeries = "五书系列";
inline constexpr std::string_view NoticeSeries = "通知书系列";
inline constexpr std::string_view MixedSeries = "混合文件系列";

inline constexpr std::string_view RefusalTitle = "文件类型错误！";
inline constexpr std::string_view RefusalText =
    "禾匣五书拆分工具只能处理一堆DOC、DOCX、PDF文件，如果混杂有其他类型文件，您将看到该提示！";

// Why a file keeps a batch from being a five-book series.
enum class RefusalReason {
    OtherType,  // none of the eight extensions
    ZipArchive, // a notice series file
    NoBookName, // a PDF whose first page names no book on its first three lines
    NoText,     // a PDF whose first page holds no text at all (a scan, say)
    Unreadable, // a PDF that could not be opened (damaged, password-protected)
};

struct RefusedFile {
    std::string path;
    RefusalReason reason;
};

// One of FiveBookSeries, NoticeSeries, MixedSeries. When `refused` is given it
// receives every file examined that is no application document, in order;
// the files after one of another type are not examined.
std::string ClassifyBatch(const AppContext& context, const std::vector<std::string>& paths,
                          std::vector<RefusedFile>* refused = nullptr);

// True when a path holds a carriage return or a line feed: in a dropped text
// it could not be told apart from several paths.
bool HoldsLineBreak(std::string_view path);

// The dropped text of these paths: a single path alone, or several paths each
// followed by "\r\n". A path that holds a line break stands in it as an empty
// entry, which ProcessDroppedFiles refuses, so it never turns into other paths.
std::string DroppedTextFor(const std::vector<std::string>& paths);

// Handles the dropped text: a single path alone, or several paths each
// followed by "\r\n". A drop with an entry that names no file (empty, or
// holding a lone CR or LF) is refused with the message box.
void ProcessDroppedFiles(AppContext& context, std::string_view droppedText);

// What a drop came to, for front ends that report it.
struct DropOutcome {
    bool empty = false;   // nothing was dropped: nothing happened
    bool refused = false; // the refusal box was shown
    // The files that made the batch refused, and why.
    std::vector<RefusedFile> refusedFiles;
    BatchOutcome batch; // the five-book batch, when it ran
};

// ProcessDroppedFiles with its outcome.
DropOutcome ProcessDroppedFilesWithOutcome(AppContext& context, std::string_view droppedText);

} // namespace hexia
