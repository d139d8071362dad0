#include "components/office/libreoffice/libreoffice_word.h"

#include "components/office/conversion_pool.h"
#include "components/office/docx_text_reader.h"
#include "components/office/libreoffice/libreoffice_session.h"
#include "util/paths.h"
#include "util/utf8_path.h"

#include <filesystem>
#include <optional>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

class FixedTextRange : public TextRange {
public:
    explicit FixedTextRange(std::string text) : text_(std::move(text)) {}
    std::string Text() override { return text_; }

private:
    std::string text_;
};

class LibreOfficeDocument : public Document {
public:
    LibreOfficeDocument(std::shared_ptr<Session> session, std::string source,
                        std::shared_ptr<PendingConversion> pending)
        : session_(std::move(session)), source_(std::move(source)), pending_(std::move(pending)) {}
    ~LibreOfficeDocument() override { DropKeptDocx(); }
    LibreOfficeDocument(const LibreOfficeDocument&) = delete;
    LibreOfficeDocument& operator=(const LibreOfficeDocument&) = delete;

    OfficeStatus ExportAsFixedFormat(const std::string& outputFileName, int exportFormat) override {
        exported_ = Export(outputFileName, exportFormat);
        return *exported_;
    }

    std::unique_ptr<TextRange> Range() override { return std::make_unique<FixedTextRange>(MainText()); }

    OfficeStatus SaveAsDocx(const std::string& outputFileName) override {
        // As for the export: a relative name would write into the working
        // folder, and the source itself is never written.
        if (!IsAbsolutePath(outputFileName, true)) {
            return OfficeStatus::BadArgument;
        }
        std::error_code error;
        const fs::path output = PathFromUtf8(outputFileName);
        if (fs::exists(output, error) && fs::equivalent(output, PathFromUtf8(source_), error)) {
            return OfficeStatus::BadArgument;
        }
        fs::remove(output, error);
        if (session_->ShutDown()) {
            return OfficeStatus::StartFailed;
        }
        if (!IsFile(source_)) {
            return OfficeStatus::BadArgument;
        }
        // A file that the office refused is not handed to it again.
        if (exported_ && *exported_ != OfficeStatus::Ok) {
            return *exported_;
        }
        if (!pending_ || pending_->docx.empty() || docxTaken_) {
            DropKeptDocx();
            pending_ = session_->Submit(source_, false, true);
            pdfTaken_ = docxTaken_ = false;
            if (!pending_) {
                return OfficeStatus::StartFailed;
            }
        }
        OfficeStatus status = pending_->Wait().docx;
        // Delivered: the copy is the caller's now, and a later call makes
        // another.
        if (status == OfficeStatus::Ok && !MoveFile(pending_->docx, outputFileName)) {
            status = OfficeStatus::NoOutput;
        }
        fs::remove(PathFromUtf8(pending_->docx), error);
        docxTaken_ = true;
        docxKept_ = false;
        return status;
    }

private:
    OfficeStatus Export(const std::string& outputFileName, int exportFormat) {
        // A relative name would delete and write a file of the working
        // folder, which may be the user's own.
        if (exportFormat != wdExportFormatPDF || !IsAbsolutePath(outputFileName, true)) {
            return OfficeStatus::BadArgument;
        }
        // Whatever stood at the output path before must not pass for this
        // document's PDF when the export fails.
        std::error_code ignored;
        fs::remove(PathFromUtf8(outputFileName), ignored);
        if (session_->ShutDown()) {
            return OfficeStatus::StartFailed;
        }
        if (!IsFile(source_)) {
            return OfficeStatus::BadArgument;
        }
        if (!pending_ || pending_->pdf.empty() || pdfTaken_) {
            DropKeptDocx();
            pending_ = session_->Submit(
                source_, true, (Session::NeedsDocx(source_) && !text_) || session_->WantsCopy(source_));
            pdfTaken_ = docxTaken_ = false;
            if (!pending_) {
                return OfficeStatus::StartFailed;
            }
        }
        OfficeStatus status = pending_->Wait().pdf;
        if (status == OfficeStatus::Ok && !MoveFile(pending_->pdf, outputFileName)) {
            status = OfficeStatus::NoOutput;
        }
        pdfTaken_ = true;
        if (!pending_->pdf.empty()) {
            fs::remove(PathFromUtf8(pending_->pdf), ignored);
        }
        return status;
    }

    std::string MainText() {
        if (text_) {
            return *text_;
        }
        // A file that the office refused is not read here either: it may be
        // damaged, or a bomb that the office was right to refuse.
        if (exported_ && *exported_ != OfficeStatus::Ok) {
            return "";
        }
        std::string text;
        if (!IsFile(source_)) {
            return "";
        }
        if (!Session::NeedsDocx(source_) && ReadDocxMainText(source_, text) == OfficeStatus::Ok) {
            text_ = text;
            return text;
        }
        // .doc, RTF and the like: LibreOffice writes a DOCX that keeps the
        // page and section breaks, from the load that gave the PDF, and the
        // DOCX reader takes it from there.
        if (!pending_ || pending_->docx.empty() || docxTaken_) {
            if (session_->ShutDown()) {
                return "";
            }
            // Asked for the text alone, before any export: the PDF then
            // comes from a load of its own when it is asked for.
            DropKeptDocx();
            pending_ = session_->Submit(source_, false, true);
            pdfTaken_ = docxTaken_ = false;
            if (!pending_) {
                return "";
            }
        }
        const OfficeStatus docx = pending_->Wait().docx;
        if (docx == OfficeStatus::Ok && ReadDocxMainText(pending_->docx, text) == OfficeStatus::Ok) {
            text_ = text;
        }
        // Kept for the .docx copy that the batch is going to ask for.
        if (docx == OfficeStatus::Ok && session_->WantsCopy(source_)) {
            docxKept_ = true;
            return text_.value_or("");
        }
        docxTaken_ = true;
        std::error_code ignored;
        fs::remove(PathFromUtf8(pending_->docx), ignored);
        return text_.value_or("");
    }

    // Removes the DOCX that the text was read from and that was kept for a
    // copy nobody asked for.
    void DropKeptDocx() {
        if (docxKept_ && pending_) {
            std::error_code ignored;
            fs::remove(PathFromUtf8(pending_->docx), ignored);
            docxTaken_ = true;
        }
        docxKept_ = false;
    }

    std::shared_ptr<Session> session_;
    std::string source_;
    std::shared_ptr<PendingConversion> pending_;
    bool pdfTaken_ = false;
    bool docxTaken_ = false; // the DOCX of pending_ is gone (read and removed, or delivered)
    bool docxKept_ = false;  // it was read for the text and kept for the copy
    std::optional<std::string> text_;
    // The result of the last export, if any.
    std::optional<OfficeStatus> exported_;
};

class LibreOfficeDocuments : public Documents {
public:
    explicit LibreOfficeDocuments(std::shared_ptr<Session> session) : session_(std::move(session)) {}

    std::shared_ptr<Document> Open(const std::string& fileName, bool /*visible*/) override {
        std::string source = Session::AbsolutePath(fileName);
        auto document =
            std::make_shared<LibreOfficeDocument>(session_, source, session_->TakePlanned(source));
        open_.push_back(document);
        return document;
    }

    void Close() override { open_.clear(); }

private:
    std::shared_ptr<Session> session_;
    std::vector<std::shared_ptr<Document>> open_;
};

class LibreOfficeApplication : public Application {
public:
    explicit LibreOfficeApplication(std::shared_ptr<Session> session)
        : session_(std::move(session)), documents_(std::make_shared<LibreOfficeDocuments>(session_)) {}
    ~LibreOfficeApplication() override { Quit(); }

    void PrepareBatch(const BatchPlan& plan) override { session_->Plan(plan); }
    // LibreOffice always runs headless here; there is nothing to show.
    void put_Visible(bool visible) override { visible_ = visible; }
    std::shared_ptr<Documents> get_Documents() override { return documents_; }

    void Quit() override {
        documents_->Close();
        session_->Shutdown();
    }

private:
    std::shared_ptr<Session> session_;
    std::shared_ptr<Documents> documents_;
    bool visible_ = false;
};

} // namespace

std::string FindSoffice(const std::string& pathVariable, const std::vector<std::string>& installFolders) {
    const char listSeparator = NativePathStyle == PathStyle::Windows ? ';' : ':';
    const std::vector<std::string> names = NativePathStyle == PathStyle::Windows
                                               ? std::vector<std::string>{"soffice.exe"}
                                               : std::vector<std::string>{"soffice", "libreoffice"};
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(listSeparator, start);
        if (end == std::string::npos) {
            end = pathVariable.size();
        }
        std::string folder = pathVariable.substr(start, end - start);
        if (!folder.empty()) {
            for (const std::string& name : names) {
                if (IsProgramFile(InFolder(folder, name))) {
                    return InFolder(folder, name);
                }
            }
        }
        start = end + 1;
    }
    for (const auto& folder : installFolders) {
        if (IsProgramFile(InFolder(folder, names.front()))) {
            return InFolder(folder, names.front());
        }
    }
    return "";
}

bool SharedInstanceAvailable() {
#ifdef HEXIA_HAVE_UNO
    return true;
#else
    return false;
#endif
}

std::shared_ptr<Application> CreateWordApplication(const LibreOfficeOptions& options) {
    OfficeSetup setup;
    setup.options = options;
    setup.soffice = options.sofficePath.empty() ? FindSoffice() : options.sofficePath;
    if (setup.soffice.empty() || !IsProgramFile(setup.soffice)) {
        return nullptr;
    }
    std::error_code error;
    const fs::path program = fs::canonical(PathFromUtf8(setup.soffice), error).parent_path();
    if (!error && SharedInstanceAvailable() && IsProgramFile(Utf8FromPath(program / "soffice.bin"))) {
        setup.programFolder = Utf8FromPath(program);
    }
    if (!error) {
        setup.installFolder = Utf8FromPath(program);
    }
    auto session = std::make_shared<Session>(std::move(setup));
    if (options.mode == LibreOfficeOptions::Mode::SharedInstance && !session->StartFirstOffice()) {
        return nullptr;
    }
    return std::make_shared<LibreOfficeApplication>(session);
}

} // namespace hexia::office
