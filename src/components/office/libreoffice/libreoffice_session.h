// What one LibreOffice application holds for the object model: the plan of
// the batch, the pool of office processes, their work folder, and the locks
// on the profiles they use. Made and used on the batch's thread; only the
// pool's workers run elsewhere.
#pragma once

#include "components/office/conversion_pool.h"
#include "components/office/libreoffice/libreoffice_word.h"

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace hexia::office {

// `folder` followed by the separator and `name`.
std::string InFolder(const std::string& folder, const std::string& name);

bool IsFile(const std::string& path);

// Where the office is and how it is driven, fixed at creation.
struct OfficeSetup {
    LibreOfficeOptions options;
    std::string soffice;
    std::string programFolder; // soffice.bin's folder, "" when it cannot be driven over UNO
    std::string installFolder; // the folder of the office's programs, "" when unknown
};

class Session {
public:
    explicit Session(OfficeSetup setup) : setup_(std::move(setup)) {}
    ~Session() { Shutdown(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool ShutDown() const { return shutDown_; }

    // Queues the conversion of every announced document that exists.
    void Plan(const BatchPlan& plan);

    // The conversion of `source` that the plan queued and nobody has taken.
    std::shared_ptr<PendingConversion> TakePlanned(const std::string& source);

    // Null when the session is shut down or has no work folder.
    std::shared_ptr<PendingConversion> Submit(const std::string& source, bool wantPdf, bool wantDocx);

    // Starts the first office now, so that a failure shows at creation.
    bool StartFirstOffice();

    void Shutdown();

    static std::string AbsolutePath(const std::string& fileName);

    // A DOCX is read as it is; any other format is written as DOCX for its text.
    static bool NeedsDocx(const std::string& source);

    // The batch writes its books as Word files too, and will ask for a .docx
    // copy of `source`: made in the load that gives its PDF, and kept for it.
    bool WantsCopy(const std::string& source) const;

private:
    // A starting office may need longer than a short time limit allows for
    // its first start on a fresh profile; this is not any document's time.
    static constexpr std::chrono::milliseconds MinStartTime = std::chrono::seconds(60);

    ConversionPool* Pool();
    // Inside the batch's folder when it has told us one, so that nothing of
    // ours outlives the batch even when the process is killed.
    std::string MakeWorkFolder();
    // The profile of office process `index`: ours kept between batches, or a
    // private one when another batch holds it. Called on the worker's thread.
    // `role` tells apart the profiles of one worker's offices ("" for its first).
    std::string Profile(int index, const std::string& role = "");
    // `profile` once it turns off macros and links and maps the fonts; a
    // private profile when it cannot be written; "" when neither can: no
    // office runs without them.
    std::string LockedDown(const std::string& profile, int index, const std::string& role);
    std::unique_ptr<ConversionEngine> MakeEngine(int index, const ConversionJob& job);
    // The soffice process that worker `index` tries a document with when its
    // shared office has failed it. On a profile of its own: a process started
    // on the shared office's profile would hand the document to that office.
    std::unique_ptr<ConversionEngine> SecondProcessEngine(int index);

    const OfficeSetup setup_;
    std::string version_; // recorded in each profile, "" when unknown; set before any worker starts
    std::string planFolder_;
    std::stop_token stop_;
    bool docxCopies_ = false;
    std::string workFolder_;
    std::unique_ptr<ConversionPool> pool_;
    std::deque<std::shared_ptr<PendingConversion>> planned_;
    std::mutex locksMutex_;
    std::vector<int> locks_;
    bool shutDown_ = false;
};

} // namespace hexia::office
