/*
 * Decides what a drop leads to. The dropped text is split into paths, and the batch is classified
 * by extension and, for PDFs, by the first page's text. Only a batch made wholly of five-book
 * documents reaches RunFiveBookBranch; any other batch shows the refusal box. ClassifyBatch loads
 * one PdfLibrary for the whole batch, and FirstPageCategory uses it for each PDF.
 */
#include "app/drop_intake.h"

#include <algorithm>

#include "split/five_book_table.h"
#include "util/paths.h"
#include "util/text.h"

namespace hexia {

namespace {

// Whether the first page of a PDF starts one of the five books: one of its
// first three lines, once the ASCII spaces are gone, is a book name.
std::string FirstPageCategory(PdfLibrary& instance, const std::string& path, RefusalReason& reason) {
    std::string text = instance.ExtractFilePageText(path, 1, 0);
    std::erase(text, ' ');
    for (int n = 1; n <= 3; ++n)
        if (FindBookByHeading(LineOfText(text, n)))
            return std::string(FiveBookSeries);
    reason = RefusalReason::NoBookName;
    // The file is opened only when the text is empty, so a PDF that has text but no book name
    // stays NoBookName.
    if (text.empty()) {
        // No text at all: a page without any, or a file that cannot be read.
        const int handle = instance.DAOpenFileReadOnly(path, "");
        // A zero handle, or a document with no pages, means the file could not be read; with
        // pages, the first page simply holds no text.
        reason = handle != 0 && instance.DAGetPageCount(handle) > 0 ? RefusalReason::NoText
                                                                    : RefusalReason::Unreadable;
        if (handle != 0)
            instance.DACloseFile(handle);
    }
    return std::string(NoticeSeries);
}

} // namespace

std::string ClassifyBatch(const AppContext& context, const std::vector<std::string>& paths,
                          std::vector<RefusedFile>* refused) {
    std::vector<std::string> categories;
    PdfLibrary instance;
    LoadPdfComponent(instance, context.componentRegistry ? *context.componentRegistry
                                                         : PdfComponentRegistry::BuiltIn());
    for (const std::string& path : paths) {
        const std::string extension = PathExtension(path);
        // Only FirstPageCategory replaces this default, so a refused .zip keeps ZipArchive.
        RefusalReason reason = RefusalReason::ZipArchive;
        // Extensions match only in all lower or all upper case: "a.Pdf" counts as another type.
        if (extension == ".zip" || extension == ".ZIP")
            categories.emplace_back(NoticeSeries);
        else if (extension == ".pdf" || extension == ".PDF")
            categories.push_back(FirstPageCategory(instance, path, reason));
        else if (extension == ".doc" || extension == ".docx" || extension == ".DOC" || extension == ".DOCX")
            categories.emplace_back(FiveBookSeries);
        else {
            if (refused)
                refused->push_back({path, RefusalReason::OtherType});
            // One file of another type ends the scan: the paths after it are neither classified
            // nor added to refused.
            return std::string(MixedSeries);
        }
        if (refused && categories.back() != FiveBookSeries)
            refused->push_back({path, reason});
    }
    // Example: a.docx and a b.pdf with a book heading give two FiveBookSeries entries and return
    // FiveBookSeries; a.docx with c.zip gives MixedSeries.
    if (RemoveDuplicateTexts(categories) == 1)
        return categories.front();
    return std::string(MixedSeries);
}

bool HoldsLineBreak(std::string_view path) {
    return path.find_first_of("\r\n") != std::string_view::npos;
}

std::string DroppedTextFor(const std::vector<std::string>& paths) {
    if (paths.size() == 1)
        return HoldsLineBreak(paths.front()) ? std::string("\r\n") : paths.front();
    std::string text;
    for (const std::string& path : paths)
        text += (HoldsLineBreak(path) ? std::string() : path) + "\r\n";
    return text;
}

DropOutcome ProcessDroppedFilesWithOutcome(AppContext& context, std::string_view droppedText) {
    DropOutcome outcome;
    // The start ticks passed to RunFiveBookBranch are taken before classification.
    const std::int64_t startTicks = context.clock ? context.clock->TickCount() : 0;
    const std::vector<std::string> paths = SplitText(droppedText, "\r\n");
    if (droppedText.empty()) {
        outcome.empty = true;
        return outcome;
    }
    const bool unnamed = std::any_of(paths.begin(), paths.end(), [](const std::string& path) {
        return path.empty() || HoldsLineBreak(path);
    });
    // The check short-circuits: a drop with an unnamed entry is refused without being classified,
    // so refusedFiles stays empty.
    if (unnamed || ClassifyBatch(context, paths, &outcome.refusedFiles) != FiveBookSeries) {
        outcome.refused = true;
        if (context.messageBox)
            context.messageBox->Show(RefusalTitle, RefusalText);
        return outcome;
    }
    outcome.batch = RunFiveBookBranch(context, paths, startTicks);
    return outcome;
}

void ProcessDroppedFiles(AppContext& context, std::string_view droppedText) {
    ProcessDroppedFilesWithOutcome(context, droppedText);
}

} // namespace hexia
