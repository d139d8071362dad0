// The output folder of a document within its batch. Two documents of one batch
// may well carry one name (A/申请.pdf and B/申请.pdf, or a.pdf and a.docx), and
// their books go under the one output root: the later one must never write
// beside, or over, the books of the earlier one.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "context/app_context.h"

namespace hexia {

// `name` when `taken` says it is free, else the first free one of
// "<name>(2)", "<name>(3)", …; `name` is cut at a character boundary where
// the number would take the whole past the longest file name.
std::string FirstFreeFolderName(std::string_view name, const std::function<bool(std::string_view)>& taken);

// The line logged when a document's folder is a numbered one.
std::string SameNameInBatchText(std::string_view folderName);

// The folder (with its trailing separator) that the books of `sourcePath` go
// to: its own folder under `outputRoot`, unless an earlier document of the
// batch wrote books into that one (context.batchOutputFolders). Then it is
// the first numbered folder that none wrote into, and SameNameInBatchText
// says so in the log. A folder from an earlier batch is used as it is.
std::string ChooseOutputFolder(AppContext& context, const std::string& sourcePath,
                               const std::string& outputRoot);

// Makes `folder` with any folders above it; true only when `folder` itself
// was not there before, so that the caller knows the folder is its own.
bool MakeOutputFolder(const std::string& folder);

// Removes `folder` when it is empty; anything in it keeps it.
void RemoveFolderIfEmpty(const std::string& folder);

} // namespace hexia
