#include "batch/run_five_book_batch.h"

#include <algorithm>

#include "batch/batch_files.h"
#include "batch/batch_text.h"
#include "batch/temp_folder.h"
#include "split/split_document.h"
#include "util/paths.h"

namespace hexia {

BatchOutcome RunFiveBookBatch(AppContext& context, const std::vector<std::string>& paths,
                              const std::string& tempFolderPath, const std::string& outputRoot) {
    BatchOutcome outcome;
    // A file named twice is split once, and counted once in "第i/n项".
    const std::vector<BatchFile> files = EachFileOnce(paths);
    if (context.progressLog)
        context.progressLog->Empty();
    AppendToLog(context, OfficeStartText);
    context.WordApplication = context.wordFactory ? context.wordFactory() : nullptr;
    outcome.officeNeeded = !std::all_of(paths.begin(), paths.end(), IsPdfSource);
    if (!context.WordApplication) {
        AppendToLog(context, OfficeFailedText);
        // PDF files need no office suite: they are split all the same, and
        // each Word document says that it could not be converted.
        if (std::none_of(paths.begin(), paths.end(), IsPdfSource))
            return outcome;
    } else {
        outcome.officeStarted = true;
        AppendToLog(context, OfficeStartedText);
        context.WordApplication->put_Visible(false);
        context.WordDocuments = context.WordApplication->get_Documents();
        office::BatchPlan plan;
        plan.workFolder = tempFolderPath;
        plan.stop = context.stopToken;
        plan.docxCopies = context.writeWordBooks;
        for (const BatchFile& file : files)
            if (!IsPdfSource(file.path))
                plan.documents.push_back(file.path);
        context.WordApplication->PrepareBatch(plan);
    }

    context.batchInputs = paths;
    context.batchOutputFolders.clear();
    const int count = static_cast<int>(files.size());
    int done = 0;
    for (int i = 1; i <= count; ++i) {
        if (context.batchProgress)
            context.batchProgress->DocumentsDone(done, count);
        if (context.stopToken.stop_requested()) {
            outcome.stopped = true;
            break;
        }
        const std::string& path = files[i - 1].path;
        AppendToLog(context, "\r\n" + FileHeaderLine(i, count, FileNameOf(path, true)) + "\r\n");
        if (files[i - 1].mentions > 1)
            AppendToLog(context, NamedMoreThanOnceLine(FileNameOf(path, true)));
        std::string pdfPath = tempFolderPath + std::to_string(i) + ".pdf";
        const DocumentOutcome document = SplitApplicationDocument(context, path, pdfPath, outputRoot);
        // A document abandoned by a stop is counted as left, not as failed.
        if (document.stopped) {
            outcome.stopped = true;
            break;
        }
        ++done;
        if (document.conversion != office::OfficeStatus::Ok)
            ++outcome.conversionsFailed;
        if (document.noBook)
            ++outcome.documentsWithoutBooks;
        outcome.booksWritten += document.booksWritten;
        outcome.booksFailed += document.booksFailed;
    }
    if (outcome.stopped)
        AppendToLog(context, BatchStoppedText(count - done));
    else if (context.batchProgress)
        context.batchProgress->DocumentsDone(done, count);

    if (context.WordDocuments)
        context.WordDocuments->Close();
    if (context.WordApplication)
        context.WordApplication->Quit();
    context.CurrentWordDocument.reset();
    context.WordDocuments.reset();
    context.WordApplication.reset();
    context.batchInputs.clear();
    context.batchOutputFolders.clear();
    return outcome;
}

BatchOutcome RunFiveBookBranch(AppContext& context, const std::vector<std::string>& paths,
                               std::int64_t startTicks) {
    const std::string tempFolder = context.ProgramDirectory + PathSeparator() + "temp";
    const std::string outputRoot = paths.empty() ? std::string() : ParentFolderOf(paths.front());
    BatchTempFolder batchFolder(tempFolder);
    BatchOutcome outcome;
    if (batchFolder.Ready()) {
        outcome = RunFiveBookBatch(context, paths, batchFolder.Path(), outputRoot);
    } else {
        // Without a folder of its own the batch touches nothing: its
        // temporary files would be deleted and written elsewhere.
        if (context.progressLog)
            context.progressLog->Empty();
        AppendToLog(context, batchFolder.FailureText());
        outcome.noTempFolder = true;
    }
    const std::int64_t endTicks = context.clock ? context.clock->TickCount() : startTicks;
    AppendToLog(context, "\r\n\r\n处理结束，共用时" + FormatElapsedSeconds(startTicks, endTicks) + "秒！");
    // Our own folder goes first: while we hold its lock the reset below
    // would leave everything alone.
    batchFolder.Remove();
    ResetTempFolder(tempFolder);
    return outcome;
}

} // namespace hexia
