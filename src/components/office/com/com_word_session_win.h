// One office suite driven through automation for a batch: the instance that
// answers the ProgID, the objects the batch holds in it, and the time limit
// on every call. All calls are made on the session's own apartment thread;
// the caller waits for each up to its deadline. A call that misses it ends the
// instance (when it is ours to end), and the next document gets a new one.
#pragma once

#include "components/office/com/com_thread_win.h"
#include "components/office/com/office_server_process_win.h"
#include "components/office/word.h"

#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace hexia::office {

using Deadline = std::chrono::steady_clock::time_point;

class WordSession {
public:
    WordSession(std::wstring progId, std::chrono::milliseconds timeLimit);
    ~WordSession();
    WordSession(const WordSession&) = delete;
    WordSession& operator=(const WordSession&) = delete;

    // Creates the instance. False when the ProgID is not registered or its
    // server does not start in time.
    bool Start();

    Deadline NextDeadline() const { return std::chrono::steady_clock::now() + timeLimit_; }
    void WatchStop(std::stop_token stop) { stop_ = std::move(stop); }
    // The batch's own folder, which SaveAsDocx has the office write into;
    // without one, a new folder of the session's own under the system's.
    void UseWorkFolder(const std::string& folder) { workFolder_ = folder; }

    // The object model's calls. Ids name the documents and ranges the batch
    // holds; an id of an instance that has been ended names nothing.
    void PutVisible(bool visible);
    bool GetDocuments();
    struct Opened {
        OfficeStatus status = OfficeStatus::Ok;
        int id = 0;
    };
    Opened Open(const std::string& fileName, bool visible, Deadline deadline);
    OfficeStatus Export(int documentId, const std::string& outputFileName, int format, Deadline deadline);
    // Document.SaveAs2 in Word's default .docx format, into a file of the
    // session's own that is copied to `outputFileName`: the saved file stays
    // open in the office until the document is closed, the copy does not.
    // `sourceFileName` is the document's own file, never written.
    OfficeStatus SaveAsDocx(int documentId, const std::string& sourceFileName,
                            const std::string& outputFileName, Deadline deadline);
    int Range(int documentId, Deadline deadline); // 0 when there is none
    std::string Text(int rangeId, Deadline deadline);
    void CloseDocuments();
    void Quit();

    // Gives up the session's hold on an object.
    void ReleaseObject(int id);
    void ReleaseDocuments();
    void ReleaseApplication();

    struct Objects;

private:
    enum class Outcome { Done, TimedOut, NotRunning };
    // Runs `work` on the instance's thread; ends the instance when it misses
    // `deadline`, or when a stop is requested and `stoppable`.
    Outcome Call(std::function<void(Objects&)> work, Deadline deadline, bool stoppable = true);
    // What a call that produces a file failed with: its outcome, then the
    // method's result; Ok when neither failed.
    static OfficeStatus CallFailure(Outcome outcome, HRESULT result);
    // Ends the instance (the process when it is ours) and forgets its objects.
    void EndInstance();
    // A new instance after one was ended, set up as the batch set up the first.
    bool Restart();
    // Turns off, in a new instance and before any document, what a document
    // could use to run code, wait for a hidden dialog or pull in files and
    // addresses, noting the values it found.
    void LockDown();
    // Puts back values that LockDown found: those that the user's profile
    // keeps (in our own instance before it quits), those needed only while
    // the instance is hidden (in the user's Word, once it is shown again), or
    // all that are left (in the user's Word at the end of the batch).
    enum class GiveBack { Kept, HiddenOnly, All };
    void GiveBackSettings(GiveBack which);
    int NewId() { return nextId_++; }
    // Removes the files that SaveAsDocx had the office write, once no
    // document of ours holds them open.
    void RemoveSavedFiles();

    const std::wstring progId_;
    const std::chrono::milliseconds timeLimit_;
    std::stop_token stop_;
    std::unique_ptr<ComThread> thread_;
    std::shared_ptr<Objects> objects_; // touched on thread_ only
    ServerProcess process_;
    bool running_ = false;
    // A fresh instance of our own: no document was open in it when it came.
    // Only then are Documents.Close and Quit ours to call.
    bool ours_ = false;
    bool visible_ = false;
    bool quitSent_ = false;
    std::vector<int> opened_;         // documents this batch opened in the instance
    std::vector<std::wstring> saved_; // files SaveAsDocx had the office write
    std::string workFolder_;
    int nextId_ = 1;
};

} // namespace hexia::office
