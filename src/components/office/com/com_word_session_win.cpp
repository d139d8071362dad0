#include "components/office/com/com_word_session_win.h"

#include "components/office/com/com_dispatch_win.h"
#include "components/office/network_share_links.h"
#include "util/paths.h"
#include "util/process.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

namespace hexia::office {

struct WordSession::Objects {
    ComPtr<IDispatch> application;
    ComPtr<IDispatch> documents;
    std::map<int, ComPtr<IDispatch>> held; // documents and ranges, by id
    // The value each locked-down setting had before the batch changed it, by
    // its place in LockedDown; only settings that the suite has and that took
    // the batch's value are here.
    std::map<size_t, Variant> found;
};

namespace {

// Word's Documents.Open takes up to sixteen arguments; the batch gives twelve:
// FileName, ConfirmConversions, ReadOnly, AddToRecentFiles, PasswordDocument,
// PasswordTemplate, Revert, WritePasswordDocument, WritePasswordTemplate,
// Format, Encoding, Visible.
//
// A document that needs a password to open or to write would otherwise wait
// for it in a dialog that nobody sees, until the time limit. Given a password
// it fails the call at once (a wrong one), and a document without a password
// pays no attention to it. This one is used by no real document.
constexpr wchar_t OpenPassword[] = L"hexia-no-password-f3a1c9";

std::vector<Variant> OpenArgumentsFor(const std::wstring& path, bool visible) {
    return {
        Variant::Text(path),
        Variant::Bool(false), // ConfirmConversions: no "Convert File" dialog
        Variant::Bool(true),  // ReadOnly: the source is never changed
        Variant::Bool(false), // AddToRecentFiles: the user's list stays theirs
        Variant::Text(OpenPassword),
        Variant::Omitted(),   // PasswordTemplate
        Variant::Bool(false), // Revert: a document the user has open is not reloaded
        Variant::Text(OpenPassword),
        Variant::Omitted(), // WritePasswordTemplate
        Variant::Omitted(), // Format
        Variant::Omitted(), // Encoding
        Variant::Bool(visible),
    };
}

// What the batch turns off in the office before its first document, and
// whether the value outlives the instance (it is kept in the user's profile)
// and so is given back even to an instance of our own. A suite that lacks one
// (WPS lacks some) goes on without it.
struct LockedSetting {
    bool onOptions; // a property of Application.Options, else of Application
    const wchar_t* name;
    long value; // given as a boolean when `isBool`
    bool isBool;
    bool kept;       // the user's profile keeps it
    bool hiddenOnly; // needed only while nobody sees the instance's dialogs
};
constexpr LockedSetting LockedDown[] = {
    // msoAutomationSecurityForceDisable: a document's macros (AutoOpen,
    // Document_Open) never run. Automation starts Word with every macro on.
    {false, L"AutomationSecurity", 3, false, false, false},
    // wdAlertsNone: an alert takes its default answer instead of waiting on a
    // hidden instance for a click. The user's Word, shown again, gets its
    // alerts back at once: the user may be answering them.
    {false, L"DisplayAlerts", 0, false, false, true},
    // Export is printing to Word: nothing is updated from the fields' or
    // links' sources (INCLUDETEXT, INCLUDEPICTURE, LINK, linked pictures)
    // when the document is exported or opened.
    {true, L"UpdateFieldsAtPrint", 0, true, true, false},
    {true, L"UpdateLinksAtPrint", 0, true, true, false},
    {true, L"UpdateLinksAtOpen", 0, true, true, false},
};

Variant ValueOf(const LockedSetting& setting) {
    return setting.isBool ? Variant::Bool(setting.value != 0) : Variant::Int(setting.value);
}

IDispatch* HolderOf(const LockedSetting& setting, IDispatch* application, IDispatch* options) {
    return setting.onOptions ? options : application;
}

// Document.Close's SaveChanges: wdDoNotSaveChanges.
constexpr long DoNotSaveChanges = 0;

// What a thread that is caught in a hung call is given to come free once its
// server has been ended.
constexpr auto FreeAfterEnd = std::chrono::seconds(2);

// How long giving the settings back may take, also in a batch that is being
// stopped.
constexpr auto GiveBackTime = std::chrono::seconds(10);

// How long an instance that was told to quit may take to exit, in milliseconds.
constexpr DWORD QuitTime = 10000;

std::wstring FullPath(const std::string& fileName) {
    const std::wstring wide = WideFromUtf8(fileName);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(written < size ? written : 0);
    return full.empty() ? wide : full;
}

OfficeStatus FailureOf(HRESULT result) {
    return IsServerGone(result) ? OfficeStatus::ExitFailed : OfficeStatus::NoOutput;
}

} // namespace

OfficeStatus WordSession::CallFailure(Outcome outcome, HRESULT result) {
    if (outcome == Outcome::TimedOut)
        return OfficeStatus::TimedOut;
    if (outcome == Outcome::NotRunning)
        return OfficeStatus::ExitFailed;
    return FAILED(result) ? FailureOf(result) : OfficeStatus::Ok;
}

WordSession::WordSession(std::wstring progId, std::chrono::milliseconds timeLimit)
    : progId_(std::move(progId)), timeLimit_(timeLimit) {}

WordSession::~WordSession() {
    if (thread_ && objects_)
        thread_->Run([objects = std::move(objects_)]() mutable { objects.reset(); }, NextDeadline());
    thread_.reset();
    // Told to quit, our instance is given a while to do so (a dialog may hold
    // it), then ended: nothing the batch started outlives it.
    if (quitSent_ && !process_.WaitForExit(QuitTime))
        process_.Terminate();
    RemoveSavedFiles();
}

bool WordSession::Start() {
    if (!thread_)
        thread_ = std::make_unique<ComThread>();
    if (!thread_->Ready())
        return false;
    auto classId = std::make_shared<CLSID>();
    auto result = std::make_shared<HRESULT>(E_FAIL);
    if (!thread_->Run([=, progId = progId_] { *result = CLSIDFromProgID(progId.c_str(), classId.get()); },
                      NextDeadline()) ||
        FAILED(*result))
        return false;
    // The process list is taken here, not on the apartment thread, so that a
    // server that hangs while it starts can still be found and ended.
    const std::wstring program = LocalServerProgram(*classId);
    const auto before = ProcessesOf(program);
    auto objects = std::make_shared<Objects>();
    const bool finished = thread_->Run(
        [=] {
            *result = CoCreateInstance(*classId, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                       reinterpret_cast<void**>(objects->application.Out()));
        },
        NextDeadline(), stop_);
    process_ = ServerProcess::NewSince(program, before);
    running_ = true;
    ours_ = false;
    opened_.clear();
    if (!finished) {
        EndInstance();
        return false;
    }
    objects_ = std::move(objects);
    if (FAILED(*result) || !objects_->application) {
        EndInstance();
        return false;
    }
    LockDown();
    return true;
}

void WordSession::LockDown() {
    Call(
        [](Objects& objects) {
            IDispatch* application = objects.application.Get();
            Variant options;
            GetProperty(application, L"Options", options);
            for (size_t n = 0; n < std::size(LockedDown); ++n) {
                IDispatch* holder = HolderOf(LockedDown[n], application, options.Dispatch().Get());
                Variant before;
                if (!holder || FAILED(GetProperty(holder, LockedDown[n].name, before)))
                    continue; // the suite has no such setting
                if (SUCCEEDED(PutProperty(holder, LockedDown[n].name, ValueOf(LockedDown[n]))))
                    objects.found[n] = std::move(before);
            }
        },
        NextDeadline());
}

void WordSession::GiveBackSettings(GiveBack which) {
    Call(
        [which](Objects& objects) {
            IDispatch* application = objects.application.Get();
            Variant options;
            GetProperty(application, L"Options", options);
            for (auto found = objects.found.begin(); found != objects.found.end();) {
                const LockedSetting& setting = LockedDown[found->first];
                if ((which == GiveBack::Kept && !setting.kept) ||
                    (which == GiveBack::HiddenOnly && !setting.hiddenOnly)) {
                    ++found;
                    continue;
                }
                if (IDispatch* holder = HolderOf(setting, application, options.Dispatch().Get()))
                    PutProperty(holder, setting.name, found->second);
                found = objects.found.erase(found);
            }
        },
        // Also when the batch is being stopped: the user's Word keeps running.
        std::min(NextDeadline(), std::chrono::steady_clock::now() + GiveBackTime), false);
}

WordSession::Outcome WordSession::Call(std::function<void(Objects&)> work, Deadline deadline,
                                       bool stoppable) {
    if (!running_ || !thread_ || !objects_)
        return Outcome::NotRunning;
    const bool finished = thread_->Run([work = std::move(work), objects = objects_] { work(*objects); },
                                       deadline, stoppable ? stop_ : std::stop_token());
    if (finished)
        return Outcome::Done;
    EndInstance();
    return Outcome::TimedOut;
}

void WordSession::EndInstance() {
    running_ = false;
    ours_ = false;
    opened_.clear();
    // Only a process that we saw start for this instance is ended: never the
    // user's own Word, which COM may have handed us.
    process_.Terminate();
    process_ = ServerProcess();
    // The proxies of a gone server are released where they were made.
    if (thread_ && thread_->WaitUntilFree(FreeAfterEnd) &&
        thread_->Run([objects = std::move(objects_)]() mutable { objects.reset(); },
                     std::chrono::steady_clock::now() + FreeAfterEnd))
        return;
    // Still caught in a call that does not return: its objects and the thread
    // are left to it (the call holds the objects), and a new thread serves
    // the next instance.
    objects_.reset();
    if (thread_) {
        thread_->Abandon();
        thread_.reset();
    }
}

bool WordSession::Restart() {
    if (!Start())
        return false;
    PutVisible(visible_);
    return GetDocuments();
}

void WordSession::PutVisible(bool visible) {
    visible_ = visible;
    Call(
        [visible](Objects& objects) {
            PutProperty(objects.application.Get(), L"Visible", Variant::Bool(visible));
        },
        NextDeadline());
}

bool WordSession::GetDocuments() {
    auto count = std::make_shared<long>(-1);
    const Outcome outcome = Call(
        [count](Objects& objects) {
            Variant documents;
            if (FAILED(GetProperty(objects.application.Get(), L"Documents", documents)))
                return;
            objects.documents = documents.Dispatch();
            Variant value;
            if (objects.documents && SUCCEEDED(GetProperty(objects.documents.Get(), L"Count", value)))
                *count = value.Long(-1);
        },
        NextDeadline());
    if (outcome != Outcome::Done)
        return false;
    // An instance that came with documents open is the user's Word. One that
    // cannot tell is ours when we saw its process start.
    ours_ = *count == 0 || (*count < 0 && process_.Known());
    // The batch hid it before it could know: the user's Word is shown again,
    // as a Word with the user's documents in it was.
    if (*count > 0 && !visible_) {
        Call(
            [](Objects& objects) { PutProperty(objects.application.Get(), L"Visible", Variant::Bool(true)); },
            NextDeadline());
        GiveBackSettings(GiveBack::HiddenOnly);
    }
    return true;
}

WordSession::Opened WordSession::Open(const std::string& fileName, bool visible, Deadline deadline) {
    Opened opened;
    // Word would fetch what such a link names, signing in to its host with
    // the user's credentials; no setting of Word's keeps it from doing so.
    if (DocumentLinksToNetworkShare(fileName)) {
        opened.status = OfficeStatus::ShareLink;
        return opened;
    }
    if (!running_ && !Restart()) {
        opened.status = OfficeStatus::StartFailed;
        return opened;
    }
    const std::wstring path = FullPath(fileName);
    struct Result {
        HRESULT result = E_FAIL;
        long before = -1, after = -1;
    };
    auto result = std::make_shared<Result>();
    const int id = NewId();
    const bool ours = ours_;
    const Outcome outcome = Call(
        [=](Objects& objects) {
            Variant count;
            if (!ours && SUCCEEDED(GetProperty(objects.documents.Get(), L"Count", count)))
                result->before = count.Long(-1);
            Variant document;
            result->result =
                CallMethod(objects.documents.Get(), L"Open", OpenArgumentsFor(path, visible), &document);
            if (SUCCEEDED(result->result) && document.Dispatch())
                objects.held[id] = document.Dispatch();
            else if (SUCCEEDED(result->result))
                result->result = E_FAIL;
            if (!ours && SUCCEEDED(GetProperty(objects.documents.Get(), L"Count", count)))
                result->after = count.Long(-1);
        },
        deadline);
    if (outcome == Outcome::TimedOut) {
        opened.status = OfficeStatus::TimedOut;
    } else if (outcome == Outcome::NotRunning) {
        opened.status = OfficeStatus::StartFailed;
    } else if (FAILED(result->result)) {
        opened.status = IsServerGone(result->result) ? OfficeStatus::ExitFailed : OfficeStatus::BadArgument;
    } else {
        opened.id = id;
        // In the user's Word a document that was open already is theirs, not ours to close.
        if (ours || result->after > result->before)
            opened_.push_back(id);
    }
    return opened;
}

OfficeStatus WordSession::Export(int documentId, const std::string& outputFileName, int format,
                                 Deadline deadline) {
    // A relative name would delete and write a file of the working folder,
    // which may be the user's own.
    if (!IsAbsolutePath(outputFileName, true))
        return OfficeStatus::BadArgument;
    const std::wstring output = FullPath(outputFileName);
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(output), ignored);
    auto result = std::make_shared<HRESULT>(E_FAIL);
    const Outcome outcome = Call(
        [=](Objects& objects) {
            const auto found = objects.held.find(documentId);
            if (found == objects.held.end())
                return;
            IDispatch* document = found->second.Get();
            *result =
                CallMethod(document, L"ExportAsFixedFormat", {Variant::Text(output), Variant::Int(format)});
            // WPS before its 2019 versions exports with ExportPdf instead.
            if (*result == DISP_E_UNKNOWNNAME)
                *result = CallMethod(document, L"ExportPdf", {Variant::Text(output)});
        },
        deadline);
    if (const OfficeStatus failed = CallFailure(outcome, *result); failed != OfficeStatus::Ok)
        return failed;
    return std::filesystem::is_regular_file(std::filesystem::path(output), ignored) ? OfficeStatus::Ok
                                                                                    : OfficeStatus::NoOutput;
}

OfficeStatus WordSession::SaveAsDocx(int documentId, const std::string& sourceFileName,
                                     const std::string& outputFileName, Deadline deadline) {
    namespace fs = std::filesystem;
    // As for the export: a relative name would write into the working
    // folder. The office saves over any file without asking: never over the
    // document's own.
    if (!IsAbsolutePath(outputFileName, true))
        return OfficeStatus::BadArgument;
    const fs::path output(FullPath(outputFileName));
    std::error_code ignored;
    if (fs::exists(output, ignored) && fs::equivalent(output, fs::path(FullPath(sourceFileName)), ignored))
        return OfficeStatus::BadArgument;
    fs::remove(output, ignored);
    // A document that the user's Word had open already is the user's: saved
    // as another file, it would be retargeted there, and the user's next save
    // would go to our file.
    if (running_ && std::find(opened_.begin(), opened_.end(), documentId) == opened_.end())
        return OfficeStatus::NoOutput;
    // The office writes the file itself, so it cannot be made exclusively: it
    // goes into a folder that this program made, the batch's, where no other
    // user can have planted anything under its name.
    fs::path folder;
    if (!workFolder_.empty() && IsAbsolutePath(workFolder_, true) &&
        fs::is_directory(fs::path(FullPath(workFolder_)), ignored)) {
        folder = fs::path(FullPath(workFolder_));
    } else {
        const fs::path temp = fs::temp_directory_path(ignored);
        if (temp.empty() || !temp.is_absolute())
            return OfficeStatus::NoOutput;
        folder =
            temp / (L"hexia-docx-" + std::to_wstring(CurrentProcessId()) + L"-" + std::to_wstring(NewId()));
        if (!fs::create_directory(folder, ignored))
            return OfficeStatus::NoOutput;
    }
    const fs::path saved = folder / (L"word-" + std::to_wstring(NewId()) + L".docx");
    fs::remove(saved, ignored);
    saved_.push_back(saved.wstring());
    auto result = std::make_shared<HRESULT>(E_FAIL);
    const Outcome outcome = Call(
        [=, name = saved.wstring()](Objects& objects) {
            const auto found = objects.held.find(documentId);
            if (found == objects.held.end())
                return;
            IDispatch* document = found->second.Get();
            // FileName, FileFormat, LockComments, Password (none: it would
            // set one), AddToRecentFiles.
            const std::vector<Variant> arguments = {Variant::Text(name),
                                                    Variant::Int(wdFormatDocumentDefault), Variant::Omitted(),
                                                    Variant::Omitted(), Variant::Bool(false)};
            *result = CallMethod(document, L"SaveAs2", arguments);
            // Word before 2010 and older WPS name it SaveAs, with the same arguments.
            if (*result == DISP_E_UNKNOWNNAME)
                *result = CallMethod(document, L"SaveAs", arguments);
        },
        deadline);
    if (const OfficeStatus failed = CallFailure(outcome, *result); failed != OfficeStatus::Ok)
        return failed;
    if (!fs::is_regular_file(saved, ignored))
        return OfficeStatus::NoOutput;
    // Copied whole, or nothing is left at the output.
    if (!CopyFileW(saved.c_str(), output.c_str(), FALSE)) {
        fs::remove(output, ignored);
        return OfficeStatus::NoOutput;
    }
    return OfficeStatus::Ok;
}

int WordSession::Range(int documentId, Deadline deadline) {
    const int id = NewId();
    auto found = std::make_shared<bool>(false);
    const Outcome outcome = Call(
        [=](Objects& objects) {
            const auto document = objects.held.find(documentId);
            Variant range;
            if (document != objects.held.end() &&
                SUCCEEDED(Invoke(document->second.Get(), L"Range", DISPATCH_PROPERTYGET | DISPATCH_METHOD, {},
                                 &range)) &&
                range.Dispatch()) {
                objects.held[id] = range.Dispatch();
                *found = true;
            }
        },
        deadline);
    return outcome == Outcome::Done && *found ? id : 0;
}

std::string WordSession::Text(int rangeId, Deadline deadline) {
    auto text = std::make_shared<std::wstring>();
    const Outcome outcome = Call(
        [=](Objects& objects) {
            const auto range = objects.held.find(rangeId);
            Variant value;
            if (range != objects.held.end() && SUCCEEDED(GetProperty(range->second.Get(), L"Text", value)))
                *text = value.Wide();
        },
        deadline);
    return outcome == Outcome::Done ? Utf8FromWide(*text) : std::string();
}

void WordSession::CloseDocuments() {
    const bool ours = ours_;
    const std::vector<int> opened = opened_;
    Call(
        [=](Objects& objects) {
            if (ours) {
                CallMethod(objects.documents.Get(), L"Close");
                return;
            }
            for (int id : opened)
                if (auto document = objects.held.find(id); document != objects.held.end())
                    CallMethod(document->second.Get(), L"Close", {Variant::Int(DoNotSaveChanges)});
        },
        NextDeadline());
    opened_.clear();
    RemoveSavedFiles();
}

void WordSession::RemoveSavedFiles() {
    std::vector<std::wstring> left;
    for (const std::wstring& file : saved_) {
        std::error_code error;
        const std::filesystem::path path(file);
        std::filesystem::remove(path, error);
        if (error) {
            left.push_back(file); // still open in an office that did not close it
            continue;
        }
        // The folder of its own that a save without the batch's folder made.
        if (path.parent_path().filename().wstring().starts_with(L"hexia-docx-"))
            std::filesystem::remove(path.parent_path(), error);
    }
    saved_.swap(left);
}

void WordSession::Quit() {
    // The user's Word goes on running with the user's settings; ours is given
    // back what its profile keeps, before it saves it as it quits.
    GiveBackSettings(ours_ ? GiveBack::Kept : GiveBack::All);
    if (!ours_)
        return;
    quitSent_ = Call([](Objects& objects) { CallMethod(objects.application.Get(), L"Quit"); },
                     NextDeadline()) == Outcome::Done;
}

void WordSession::ReleaseObject(int id) {
    Call([id](Objects& objects) { objects.held.erase(id); }, NextDeadline());
}

void WordSession::ReleaseDocuments() {
    Call([](Objects& objects) { objects.documents.Reset(); }, NextDeadline());
}

void WordSession::ReleaseApplication() {
    Call([](Objects& objects) { objects.application.Reset(); }, NextDeadline());
}

} // namespace hexia::office
