#include "components/office/libreoffice/libreoffice_word.h"

#include "components/office/conversion_pool.h"
#include "components/office/docx_text_reader.h"
#include "components/office/fallback_engine.h"
#include "components/office/libreoffice/font_substitution.h"
#include "components/office/libreoffice/office_font_config.h"
#include "components/office/libreoffice/office_profile.h"
#include "components/office/libreoffice/profile_lockdown.h"
#include "components/office/libreoffice/soffice_process_engine.h"
#include "components/office/libreoffice/uno_engine.h"
#include "util/file_lock.h"
#include "util/paths.h"
#include "util/process.h"
#include "util/utf8_path.h"

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>

namespace hexia::office {

namespace fs = std::filesystem;

namespace {

// `folder` followed by the separator and `name`.
std::string InFolder(const std::string& folder, const std::string& name) {
    return folder + PathSeparator() + name;
}

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(PathFromUtf8(path), ignored);
}

// Where the office is and how it is driven, fixed at creation.
struct OfficeSetup {
    LibreOfficeOptions options;
    std::string soffice;
    std::string programFolder; // soffice.bin's folder, "" when it cannot be driven over UNO
    std::string installFolder; // the folder of the office's programs, "" when unknown
};

// What one application holds: the plan of the batch, the pool of office
// processes, their work folder, and the locks on the profiles they use. Made
// and used on the batch's thread; only the pool's workers run elsewhere.
class Session {
public:
    explicit Session(OfficeSetup setup) : setup_(std::move(setup)) {}
    ~Session() { Shutdown(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ShutDown() const { return shutDown_; }

    void Plan(const BatchPlan& plan) {
        if (shutDown_) {
            return;
        }
        planFolder_ = plan.workFolder;
        stop_ = plan.stop;
        if (pool_) {
            pool_->Watch(stop_);
        }
        for (const auto& path : plan.documents) {
            std::string source = AbsolutePath(path);
            if (!IsFile(source)) {
                continue; // its export fails on its own when it comes
            }
            if (auto pending = Submit(source, true, NeedsDocx(source))) {
                planned_.push_back(std::move(pending));
            }
        }
    }

    // The conversion of `source` that the plan queued and nobody has taken.
    std::shared_ptr<PendingConversion> TakePlanned(const std::string& source) {
        for (auto it = planned_.begin(); it != planned_.end(); ++it) {
            if ((*it)->source == source) {
                auto pending = *it;
                planned_.erase(it);
                return pending;
            }
        }
        return nullptr;
    }

    // Null when the session is shut down or has no work folder.
    std::shared_ptr<PendingConversion> Submit(const std::string& source, bool wantPdf, bool wantDocx) {
        ConversionPool* pool = Pool();
        return pool ? pool->Submit(source, wantPdf, wantDocx) : nullptr;
    }

    // Starts the first office now, so that a failure shows at creation.
    bool StartFirstOffice() {
        ConversionPool* pool = Pool();
        if (!pool || setup_.programFolder.empty()) {
            return false;
        }
        ConversionJob start;
        start.deadline = std::chrono::steady_clock::now() + std::max(setup_.options.timeLimit, MinStartTime);
        auto engine = MakeEngine(0, start);
        if (!engine) {
            return false;
        }
        pool->SetFirstEngine(std::move(engine));
        return true;
    }

    void Shutdown() {
        shutDown_ = true;
        planned_.clear();
        if (pool_) {
            pool_->Stop();
            pool_.reset();
        }
        if (!workFolder_.empty()) {
            std::error_code ignored;
            fs::remove_all(PathFromUtf8(workFolder_), ignored);
            workFolder_.clear();
        }
        std::lock_guard guard(locksMutex_);
        for (int lock : locks_) {
            ReleaseFileLock(lock);
        }
        locks_.clear();
    }

    static std::string AbsolutePath(const std::string& fileName) {
        std::error_code error;
        fs::path absolute = fs::absolute(PathFromUtf8(fileName), error);
        return error ? fileName : Utf8FromPath(absolute.lexically_normal());
    }

    // A DOCX is read as it is; any other format is written as DOCX for its text.
    static bool NeedsDocx(const std::string& source) { return !LooksLikeZipPackage(source); }

private:
    // A starting office may need longer than a short time limit allows for
    // its first start on a fresh profile; this is not any document's time.
    static constexpr std::chrono::milliseconds MinStartTime = std::chrono::seconds(60);

    ConversionPool* Pool() {
        if (pool_ || shutDown_) {
            return pool_.get();
        }
        workFolder_ = MakeWorkFolder();
        if (workFolder_.empty()) {
            return nullptr;
        }
        // Read here, before any office process is made, rather than at
        // creation: a batch of PDF files never starts an office, and the
        // office's registry is a file of megabytes.
        if (!setup_.installFolder.empty()) {
            version_ = InstalledOfficeVersion(setup_.installFolder);
        }
        int processes = setup_.options.officeProcesses > 0 ? setup_.options.officeProcesses
                                                           : OfficeProcessCount(MaxOfficeProcesses);
        pool_ = std::make_unique<ConversionPool>(
            workFolder_, processes, setup_.options.timeLimit,
            [this](int index, const ConversionJob& job) { return MakeEngine(index, job); });
        pool_->Watch(stop_);
        return pool_.get();
    }

    // Inside the batch's folder when it has told us one, so that nothing of
    // ours outlives the batch even when the process is killed.
    std::string MakeWorkFolder() {
        std::error_code error;
        if (!planFolder_.empty() && fs::is_directory(PathFromUtf8(planFolder_), error)) {
            fs::path folder = PathFromUtf8(planFolder_) / "office";
            if (fs::create_directories(folder, error) || fs::is_directory(folder, error)) {
                return Utf8FromPath(folder.lexically_normal());
            }
        }
        // A new folder of our own: one that exists already may be another
        // batch's.
        const fs::path temp = fs::temp_directory_path(error);
        // A relative TMPDIR would put the folder, and its removal, in the
        // working folder.
        if (error || !temp.is_absolute()) {
            return "";
        }
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const fs::path folder =
                temp / ("hexia-office-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(attempt));
            if (fs::create_directory(folder, error)) {
                return Utf8FromPath(folder);
            }
        }
        return "";
    }

    // The profile of office process `index`: ours kept between batches, or a
    // private one when another batch holds it. `role` tells apart the
    // profiles of one worker's offices ("" for its first). Called on the
    // worker's thread.
    std::string Profile(int index, const std::string& role = "") {
        std::string base =
            setup_.options.profileFolder.empty() ? DefaultProfileFolder() : setup_.options.profileFolder;
        std::string profile = (index == 0 ? base : base + "-" + std::to_string(index + 1)) + role;
        int lock = LockProfile(profile);
        if (lock < 0) {
            // Two instances on one profile hand their work to each other.
            profile = InFolder(workFolder_, "profile" + role + "-" + std::to_string(index + 1));
        } else {
            std::lock_guard guard(locksMutex_);
            locks_.push_back(lock);
        }
        if (!version_.empty()) {
            SeedProfileVersion(profile, version_);
        }
        return LockedDown(profile, index, role);
    }

    // `profile` once it turns off macros and links and maps the fonts; a
    // private profile when it cannot be written; "" when neither can: no
    // office runs without them.
    std::string LockedDown(const std::string& profile, int index, const std::string& role) {
        std::string lockedDown = profile;
        if (!SeedProfileSettings(lockedDown, LockedDownSettings())) {
            lockedDown = InFolder(workFolder_, "locked-profile" + role + "-" + std::to_string(index + 1));
            if (!SeedProfileSettings(lockedDown, LockedDownSettings())) {
                return std::string();
            }
        }
        SeedProfileFonts(lockedDown);
        return lockedDown;
    }

    std::unique_ptr<ConversionEngine> MakeEngine(int index, const ConversionJob& job) {
        const std::string profile = Profile(index);
        if (profile.empty()) {
            return nullptr;
        }
        const std::vector<std::string> environment = OfficeFontEnvironment(profile);
        auto processEngine = [&]() -> std::unique_ptr<ConversionEngine> {
            std::string folder = InFolder(workFolder_, "process-" + std::to_string(index + 1));
            std::error_code ignored;
            fs::create_directories(PathFromUtf8(folder), ignored);
            return std::make_unique<SofficeProcessEngine>(setup_.soffice, profile, folder, environment);
        };
        switch (setup_.options.mode) {
        case LibreOfficeOptions::Mode::ProcessPerConversion:
            return processEngine();
        case LibreOfficeOptions::Mode::SharedInstance:
            return setup_.programFolder.empty()
                       ? nullptr
                       : StartUnoEngine(setup_.programFolder, profile, environment, job.deadline, job.stop);
        case LibreOfficeOptions::Mode::Automatic:
            break;
        }
        if (!setup_.programFolder.empty()) {
            if (auto engine =
                    StartUnoEngine(setup_.programFolder, profile, environment, job.deadline, job.stop)) {
                // A document the shared office fails gets one soffice
                // process of its own before it counts as failed.
                return std::make_unique<FallbackEngine>(std::move(engine),
                                                        [this, index] { return SecondProcessEngine(index); });
            }
            // An office that did not come up in time is tried again for the
            // next document; this one has had its time.
            if (Expired(job)) {
                return nullptr;
            }
        }
        // The process engine gets what is left of the same time limit.
        return processEngine();
    }

    // The soffice process that worker `index` tries a document with when its
    // shared office has failed it. On a profile of its own: a process started
    // on the shared office's profile would hand the document to that office.
    std::unique_ptr<ConversionEngine> SecondProcessEngine(int index) {
        const std::string profile = Profile(index, "-process");
        if (profile.empty()) {
            return nullptr;
        }
        std::string folder = InFolder(workFolder_, "second-process-" + std::to_string(index + 1));
        std::error_code ignored;
        fs::create_directories(PathFromUtf8(folder), ignored);
        return std::make_unique<SofficeProcessEngine>(setup_.soffice, profile, folder,
                                                      OfficeFontEnvironment(profile));
    }

    const OfficeSetup setup_;
    std::string version_; // recorded in each profile, "" when unknown; set before any worker starts
    std::string planFolder_;
    std::stop_token stop_;
    std::string workFolder_;
    std::unique_ptr<ConversionPool> pool_;
    std::deque<std::shared_ptr<PendingConversion>> planned_;
    std::mutex locksMutex_;
    std::vector<int> locks_;
    bool shutDown_ = false;
};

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

    OfficeStatus ExportAsFixedFormat(const std::string& outputFileName, int exportFormat) override {
        exported_ = Export(outputFileName, exportFormat);
        return *exported_;
    }

    std::unique_ptr<TextRange> Range() override { return std::make_unique<FixedTextRange>(MainText()); }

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
            pending_ = session_->Submit(source_, true, Session::NeedsDocx(source_) && !text_);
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
            pending_ = session_->Submit(source_, false, true);
            pdfTaken_ = docxTaken_ = false;
            if (!pending_) {
                return "";
            }
        }
        if (pending_->Wait().docx == OfficeStatus::Ok &&
            ReadDocxMainText(pending_->docx, text) == OfficeStatus::Ok) {
            text_ = text;
        }
        docxTaken_ = true;
        std::error_code ignored;
        fs::remove(PathFromUtf8(pending_->docx), ignored);
        return text_.value_or("");
    }

    std::shared_ptr<Session> session_;
    std::string source_;
    std::shared_ptr<PendingConversion> pending_;
    bool pdfTaken_ = false;
    bool docxTaken_ = false;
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
