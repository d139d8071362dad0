#include "split/split_document.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "components/office/docx_grid_lines.h"
#include "components/office/docx_text_reader.h"
#include "split/book_file_names.h"
#include "split/five_book_table.h"
#include "split/formal_checks.h"
#include "split/output_folder.h"
#include "split/page_analysis.h"
#include "split/page_ranges.h"
#include "split/word_book_texts.h"
#include "split/word_books.h"
#include "util/paths.h"
#include "util/text.h"
#include "util/utf8_path.h"

namespace hexia {

namespace {

// Options of the page-text extraction: the component's layout of the page.
constexpr int PageTextLayout = 7;

// Has the office suite export the document to `pdfPath`; returns the document's
// main text split at the page and section breaks.
std::vector<std::string> ConvertWordDocument(AppContext& context, const std::string& sourcePath,
                                             const std::string& pdfPath, DocumentOutcome& outcome) {
    if (!context.WordDocuments) {
        outcome.conversion = office::OfficeStatus::StartFailed;
        return {};
    }
    context.CurrentWordDocument = context.WordDocuments->Open(sourcePath, false);
    if (!context.CurrentWordDocument) {
        outcome.conversion = office::OfficeStatus::BadArgument;
        return {};
    }
    outcome.conversion = context.CurrentWordDocument->ExportAsFixedFormat(pdfPath, office::wdExportFormatPDF);
    std::string text;
    if (auto range = context.CurrentWordDocument->Range())
        text = range->Text();
    return SplitText(text, "\f");
}

// True when writing `output` would replace one of the batch's own files or the
// PDF the book is cut from (as named or through a link).
bool ReplacesAFileInUse(const AppContext& context, const std::string& output, const std::string& pdfPath) {
    std::error_code error;
    const std::filesystem::path outputPath = PathFromUtf8(output);
    if (!std::filesystem::exists(std::filesystem::symlink_status(outputPath, error)))
        return false;
    const auto same = [&](const std::string& file) {
        std::error_code ignored;
        return std::filesystem::equivalent(outputPath, PathFromUtf8(file), ignored);
    };
    return same(pdfPath) || std::any_of(context.batchInputs.begin(), context.batchInputs.end(), same);
}

// Writes each book's PDF; returns, per row of the analysis, the file name of
// the book's PDF where it was written, else "".
std::vector<std::string> WriteBooks(AppContext& context, const std::string& pdfPath,
                                    const std::string& outputFolder, const PageAnalysis& analysis,
                                    const std::string& claimCount, DocumentOutcome& outcome) {
    std::vector<std::string> names(analysis.books.size());
    const bool madeFolder = MakeOutputFolder(outputFolder);
    for (std::size_t i = 0; i < analysis.books.size(); ++i) {
        const BookPages& row = analysis.books[i];
        const BookInfo* book = FindBookByHeading(row.bookName);
        if (!book || row.pages.empty())
            continue;
        // No book is started after a stop. One being written when it came
        // goes to a temporary name first, so it is either whole or absent.
        if (context.stopToken.stop_requested()) {
            outcome.stopped = true;
            return names;
        }
        const std::string fileName = BookFileName(row.bookName, claimCount, analysis.inventionTitle);
        const std::string ranges = PageRangeList(row.pages);
        const std::string output = outputFolder + fileName;
        const int written = ReplacesAFileInUse(context, output, pdfPath)
                                ? 0
                                : context.SharedPdfLibrary.ExtractFilePages(pdfPath, "", output, ranges, 0);
        if (written != 0) {
            AppendToLog(context, std::string(book->label) + " 页码范围：" + ranges + "，共" +
                                     std::to_string(row.pages.size()) + "页\r\n");
            ++outcome.booksWritten;
            names[i] = fileName;
        } else {
            AppendToLog(context, std::string(book->label) + " 导出失败！！！！\r\n");
            ++outcome.booksFailed;
        }
    }
    if (outcome.booksWritten > 0)
        context.batchOutputFolders.push_back(outputFolder);
    // A document that came to nothing leaves no trace of this run behind.
    else if (madeFolder)
        RemoveFolderIfEmpty(outputFolder);
    return names;
}

bool IsDocxSource(const std::string& sourcePath) {
    return HasExtension(sourcePath, ".docx") && office::LooksLikeZipPackage(sourcePath);
}

// Each book whose PDF was written also as a Word file beside it, cut from the
// source's DOCX: the source itself, or the office's .docx of any other Word
// document, saved into the batch's work folder beside the PDF.
void WriteWordBooksOfDocument(AppContext& context, const std::string& sourcePath, const std::string& pdfPath,
                              const std::string& outputFolder, const PageAnalysis& analysis,
                              const std::vector<std::string>& pageTexts,
                              const std::vector<std::string>& pdfNames) {
    // The document's temporaries go beside its PDF in the batch's work folder.
    const std::string workStem = pdfPath.substr(0, pdfPath.size() - PathExtension(pdfPath).size());
    std::string docxPath = sourcePath;
    std::string savedCopy;
    if (!IsDocxSource(sourcePath)) {
        savedCopy = workStem + ".docx";
        if (!context.CurrentWordDocument ||
            context.CurrentWordDocument->SaveAsDocx(savedCopy) != office::OfficeStatus::Ok) {
            std::error_code ignored;
            std::filesystem::remove(PathFromUtf8(savedCopy), ignored);
            AppendToLog(context, WordDocumentNotSavedText);
            AppendToLog(context, WordBooksWrittenText(0));
            return;
        }
        docxPath = savedCopy;
    }
    std::vector<WordBookRequest> requests;
    std::vector<bool> inUse;
    for (std::size_t i = 0; i < analysis.books.size(); ++i) {
        std::string output;
        bool replaces = false;
        if (!pdfNames[i].empty()) {
            output = outputFolder + WordFileName(pdfNames[i]);
            replaces =
                ReplacesAFileInUse(context, output, pdfPath) || ReplacesAFileInUse(context, output, docxPath);
        }
        requests.push_back({analysis.books[i].bookName, analysis.books[i].pages, replaces ? "" : output});
        inUse.push_back(replaces);
    }
    // The books are cut from the copy whose lines LibreOffice lays out as Word
    // does, as the PDF was: the marks change nothing in Word, and the book
    // then lays out to its PDF's pages in LibreOffice and WPS too.
    std::string cutFrom = docxPath;
    const std::string gridCopy = workStem + "-grid.docx";
    if (office::WriteDocxWithLinesOffTheGrid(docxPath, gridCopy) == office::OfficeStatus::Ok)
        cutFrom = gridCopy;
    const WordBooksOutcome outcome = WriteWordBooks(cutFrom, requests, pageTexts, context.stopToken);
    for (const std::string& copy : {savedCopy, cutFrom == gridCopy ? gridCopy : std::string()}) {
        std::error_code ignored;
        if (!copy.empty())
            std::filesystem::remove(PathFromUtf8(copy), ignored);
    }
    if (outcome.package == office::OfficeStatus::TooLarge)
        AppendToLog(context, ConversionFailedText(office::OfficeStatus::TooLarge));
    else if (outcome.package != office::OfficeStatus::Ok)
        AppendToLog(context, WordDocumentUnreadableText);
    for (std::size_t i = 0; i < outcome.books.size(); ++i) {
        const std::string_view reason =
            inUse[i] ? WordBookReason(WordBookResult::WriteFailed) : WordBookReason(outcome.books[i]);
        if (!reason.empty())
            AppendToLog(context, WordBookNotWrittenLine(analysis.books[i].bookName, reason));
    }
    AppendToLog(context, WordBooksWrittenText(outcome.written));
}

} // namespace

std::string ConversionFailedText(office::OfficeStatus status) {
    // Each line stands whole in one literal: the test of the user guide reads
    // the lines from the source.
    switch (status) {
    case office::OfficeStatus::Ok:
        return "";
    case office::OfficeStatus::StartFailed:
        return "××××PDF化失败：office未能启动！\r\n";
    case office::OfficeStatus::TimedOut:
        return "××××PDF化失败：office转换超时，已被终止！\r\n";
    case office::OfficeStatus::ExitFailed:
        return "××××PDF化失败：office转换时出错退出！\r\n";
    case office::OfficeStatus::NoOutput:
        return "××××PDF化失败：office未生成PDF文件！\r\n";
    case office::OfficeStatus::BadArgument:
        return "××××PDF化失败：office无法打开该文档，可能已加密、受密码保护或已损坏！\r\n";
    case office::OfficeStatus::TooLarge:
        return "××××PDF化失败：文档正文解压后超过64MB，疑为恶意文件，未交office转换！\r\n";
    case office::OfficeStatus::ShareLink:
        return "××××PDF化失败：文档中有指向网络共享的链接，为免泄露网络凭据，未交office打开！\r\n";
    }
    return "";
}

bool IsPdfSource(const std::string& sourcePath) {
    const std::string extension = PathExtension(sourcePath);
    return extension == ".pdf" || extension == ".PDF";
}

std::string DocumentOutputFolder(const std::string& sourcePath, const std::string& outputRoot) {
    return outputRoot + DocumentFolderName(FileNameOf(sourcePath, false), FileNameOf(sourcePath, true)) +
           PathSeparator();
}

DocumentOutcome SplitApplicationDocument(AppContext& context, const std::string& sourcePath,
                                         std::string& pdfPath, const std::string& outputRoot) {
    DocumentOutcome outcome;
    const std::string outputFolder = ChooseOutputFolder(context, sourcePath, outputRoot);
    std::vector<std::string> wordSections;
    if (IsPdfSource(sourcePath))
        pdfPath = sourcePath;
    else
        wordSections = ConvertWordDocument(context, sourcePath, pdfPath, outcome);
    // A conversion that a stop ended is no failure of the office: the
    // document is abandoned and the batch says why.
    if (context.stopToken.stop_requested()) {
        outcome.stopped = true;
        return outcome;
    }
    if (outcome.conversion != office::OfficeStatus::Ok)
        AppendToLog(context, ConversionFailedText(outcome.conversion));

    PdfLibrary& pdf = context.SharedPdfLibrary;
    const int handle = pdf.DAOpenFileReadOnly(pdfPath, "");
    // A failed conversion has said why the PDF is missing.
    const bool unreadable = handle == 0 && outcome.conversion == office::OfficeStatus::Ok;
    if (unreadable)
        AppendToLog(context, UnreadablePdfText);
    const int pageCount = pdf.DAGetPageCount(handle);
    std::vector<std::string> pageTexts;
    std::vector<PageSizeMm> pageSizes;
    pageTexts.reserve(pageCount > 0 ? pageCount : 0);
    for (int page = 1; page <= pageCount; ++page) {
        const int pageRef = pdf.DAFindPage(handle, page);
        pageTexts.push_back(CleanPageText(pdf.DAExtractPageText(handle, pageRef, PageTextLayout)));
        pageSizes.push_back({pdf.DAGetPageWidth(handle, pageRef), pdf.DAGetPageHeight(handle, pageRef)});
    }

    if (context.stopToken.stop_requested()) {
        pdf.DACloseFile(handle);
        outcome.stopped = true;
        return outcome;
    }

    const PageAnalysis analysis = AnalysePages(pageTexts);
    const std::string claimCount = CountClaims(analysis, wordSections);
    AppendToLog(context, "\r\n说明书主题：" + analysis.inventionTitle + "   权项数：" + claimCount + "\r\n");
    AppendToLog(context, "\r\n√√√√PDF化后共" + std::to_string(pageCount) + "页\r\n\r\n");
    // A failed conversion has said why already.
    outcome.noBook = analysis.books.empty();
    if (outcome.noBook && outcome.conversion == office::OfficeStatus::Ok && !unreadable)
        AppendToLog(context, NoBookText);

    const std::vector<std::string> pdfNames =
        WriteBooks(context, pdfPath, outputFolder, analysis, claimCount, outcome);
    if (context.writeWordBooks && !IsPdfSource(sourcePath) && outcome.booksWritten > 0 && !outcome.stopped)
        WriteWordBooksOfDocument(context, sourcePath, pdfPath, outputFolder, analysis, pageTexts, pdfNames);
    if (outcome.booksWritten > 0)
        if (const std::string findings = FormalCheckLines({analysis, pageTexts, wordSections, pageSizes});
            !findings.empty())
            AppendToLog(context, findings);
    pdf.DACloseFile(handle);
    return outcome;
}

} // namespace hexia
