// The slice of the Word automation object model that the batch uses:
// application, documents collection, document and its main-text range.
// Implementations never throw. LibreOffice implements it in libreoffice/,
// Word and WPS through COM automation in com/.
#pragma once

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace hexia::office {

// Word's export format code for PDF.
inline constexpr int wdExportFormatPDF = 17;
// Word's SaveAs2 format code for its default format, .docx.
inline constexpr int wdFormatDocumentDefault = 16;

// Outcome of an office operation. The batch does not look at it; it is here
// so that a failure can be told apart and tested.
enum class OfficeStatus {
    Ok,
    StartFailed, // the office process could not be started
    TimedOut,    // it ran past its time limit and was killed
    ExitFailed,  // it exited with a non-zero code or crashed
    NoOutput,    // it finished but produced no file
    BadArgument, // unsupported format, unreadable source and the like
    TooLarge,    // a DOCX whose main part inflates past what any application writes
    ShareLink,   // not opened: it links to a network share (see network_share_links.h)
};

class TextRange {
public:
    virtual ~TextRange() = default;
    // The main text as Word gives it: "\r" after each paragraph, "\f" at each
    // manual page break or section break, "\v" for a line break, "\t" for a tab.
    virtual std::string Text() = 0;
};

class Document {
public:
    virtual ~Document() = default;
    virtual OfficeStatus ExportAsFixedFormat(const std::string& outputFileName, int exportFormat) = 0;
    virtual std::unique_ptr<office::TextRange> Range() = 0;
    // Saves the opened document as a .docx package (Word's default format,
    // wdFormatDocumentDefault) at `outputFileName`, leaving the source untouched.
    // An office that cannot answers NoOutput.
    virtual OfficeStatus SaveAsDocx(const std::string& outputFileName) {
        (void)outputFileName;
        return OfficeStatus::NoOutput;
    }
};

class Documents {
public:
    virtual ~Documents() = default;
    // Always gives a document object, also for a missing or broken file; the
    // failure then shows in its export and its text.
    virtual std::shared_ptr<office::Document> Open(const std::string& fileName, bool visible = false) = 0;
    // Closes every document opened through this collection.
    virtual void Close() = 0;
};

// What a batch tells the office suite before its first document. None of it
// changes what the object model's calls do or give.
struct BatchPlan {
    // A folder of the batch's own for intermediate files. It goes when the
    // batch ends, or with the next emptying of the temp folder when the
    // process was killed.
    std::string workFolder;
    // The Word documents the batch is going to open, in order, so that they
    // may be converted ahead.
    std::vector<std::string> documents;
    // The batch also writes its books as Word files: each of those documents
    // that is not a .docx is going to be asked for a .docx copy
    // (Document::SaveAsDocx), which an office that converts ahead makes from
    // the same load as the PDF.
    bool docxCopies = false;
    // Requested when the batch is to stop (SIGTERM, Ctrl-C): running
    // conversions are ended at once.
    std::stop_token stop;
};

class Application {
public:
    virtual ~Application() = default;
    // Called once, before the first document. An office suite that needs none
    // of it (Word itself) ignores it.
    virtual void PrepareBatch(const BatchPlan& plan) { (void)plan; }
    virtual void put_Visible(bool visible) = 0;
    virtual std::shared_ptr<office::Documents> get_Documents() = 0;
    // Ends the office suite; nothing it started is left running.
    virtual void Quit() = 0;
};

// Stands in for creating "Word.Application" by ProgID: null when no office
// suite can be started.
using ApplicationFactory = std::function<std::shared_ptr<Application>()>;

// The default factory: the LibreOffice implementation when soffice is found
// (on the PATH, then in the usual install folders), null otherwise.
std::shared_ptr<Application> CreateWordApplication();

} // namespace hexia::office
