#include "components/office/libreoffice/libreoffice_session.h"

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

#include <filesystem>

namespace hexia::office {

namespace fs = std::filesystem;

std::string InFolder(const std::string& folder, const std::string& name) {
    return folder + PathSeparator() + name;
}

bool IsFile(const std::string& path) {
    std::error_code ignored;
    return fs::is_regular_file(PathFromUtf8(path), ignored);
}

void Session::Plan(const BatchPlan& plan) {
    if (shutDown_) {
        return;
    }
    planFolder_ = plan.workFolder;
    stop_ = plan.stop;
    docxCopies_ = plan.docxCopies;
    if (pool_) {
        pool_->Watch(stop_);
    }
    for (const auto& path : plan.documents) {
        std::string source = AbsolutePath(path);
        if (!IsFile(source)) {
            continue; // its export fails on its own when it comes
        }
        if (auto pending = Submit(source, true, NeedsDocx(source) || WantsCopy(source))) {
            planned_.push_back(std::move(pending));
        }
    }
}

std::shared_ptr<PendingConversion> Session::TakePlanned(const std::string& source) {
    for (auto it = planned_.begin(); it != planned_.end(); ++it) {
        if ((*it)->source == source) {
            auto pending = *it;
            planned_.erase(it);
            return pending;
        }
    }
    return nullptr;
}

std::shared_ptr<PendingConversion> Session::Submit(const std::string& source, bool wantPdf, bool wantDocx) {
    ConversionPool* pool = Pool();
    return pool ? pool->Submit(source, wantPdf, wantDocx) : nullptr;
}

bool Session::StartFirstOffice() {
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

void Session::Shutdown() {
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

std::string Session::AbsolutePath(const std::string& fileName) {
    std::error_code error;
    fs::path absolute = fs::absolute(PathFromUtf8(fileName), error);
    return error ? fileName : Utf8FromPath(absolute.lexically_normal());
}

ConversionPool* Session::Pool() {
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

std::string Session::MakeWorkFolder() {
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

std::string Session::Profile(int index, const std::string& role) {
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

std::string Session::LockedDown(const std::string& profile, int index, const std::string& role) {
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

std::unique_ptr<ConversionEngine> Session::MakeEngine(int index, const ConversionJob& job) {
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

std::unique_ptr<ConversionEngine> Session::SecondProcessEngine(int index) {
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

bool Session::NeedsDocx(const std::string& source) {
    return !LooksLikeZipPackage(source);
}

bool Session::WantsCopy(const std::string& source) const {
    // Named .docx, in any case: the split cuts such a file itself and asks
    // the office for no copy of it.
    return docxCopies_ && !HasExtension(source, ".docx");
}

} // namespace hexia::office
