#include "components/office/com/com_word_win.h"

#include "components/office/com/com_word_session_win.h"

namespace hexia::office {

namespace {

class ComTextRange final : public TextRange {
public:
    ComTextRange(std::shared_ptr<WordSession> session, int id, Deadline deadline)
        : session_(std::move(session)), id_(id), deadline_(deadline) {}
    ~ComTextRange() override { session_->ReleaseObject(id_); }
    std::string Text() override { return session_->Text(id_, deadline_); }

private:
    std::shared_ptr<WordSession> session_;
    int id_;
    Deadline deadline_;
};

class ComDocument final : public Document {
public:
    // `id` 0: the document did not open; `failure` says why.
    ComDocument(std::shared_ptr<WordSession> session, int id, OfficeStatus failure, Deadline deadline,
                std::string source)
        : session_(std::move(session)), id_(id), failure_(failure), deadline_(deadline),
          source_(std::move(source)) {}
    ~ComDocument() override {
        if (id_ != 0)
            session_->ReleaseObject(id_);
    }

    OfficeStatus ExportAsFixedFormat(const std::string& outputFileName, int exportFormat) override {
        if (id_ == 0)
            return failure_;
        return session_->Export(id_, outputFileName, exportFormat, deadline_);
    }

    std::unique_ptr<office::TextRange> Range() override {
        const int range = id_ == 0 ? 0 : session_->Range(id_, deadline_);
        if (range == 0)
            return nullptr;
        return std::make_unique<ComTextRange>(session_, range, deadline_);
    }

    // Asked for once the document's PDF and text are done, the save gets a
    // time limit of its own: it is a second pass over the whole document.
    OfficeStatus SaveAsDocx(const std::string& outputFileName) override {
        if (id_ == 0)
            return failure_;
        return session_->SaveAsDocx(id_, source_, outputFileName, session_->NextDeadline());
    }

private:
    std::shared_ptr<WordSession> session_;
    int id_;
    OfficeStatus failure_;
    // The document's time limit covers its opening, export and text together.
    Deadline deadline_;
    std::string source_;
};

class ComDocuments final : public Documents {
public:
    explicit ComDocuments(std::shared_ptr<WordSession> session) : session_(std::move(session)) {}
    ~ComDocuments() override { session_->ReleaseDocuments(); }

    std::shared_ptr<office::Document> Open(const std::string& fileName, bool visible) override {
        const Deadline deadline = session_->NextDeadline();
        const WordSession::Opened opened = session_->Open(fileName, visible, deadline);
        return std::make_shared<ComDocument>(session_, opened.id, opened.status, deadline, fileName);
    }

    void Close() override { session_->CloseDocuments(); }

private:
    std::shared_ptr<WordSession> session_;
};

class ComApplication final : public Application {
public:
    explicit ComApplication(std::shared_ptr<WordSession> session) : session_(std::move(session)) {}
    ~ComApplication() override { session_->ReleaseApplication(); }

    void PrepareBatch(const BatchPlan& plan) override {
        session_->WatchStop(plan.stop);
        session_->UseWorkFolder(plan.workFolder);
    }
    void put_Visible(bool visible) override { session_->PutVisible(visible); }
    std::shared_ptr<office::Documents> get_Documents() override {
        // Without the collection every document fails to open, and says so.
        session_->GetDocuments();
        return std::make_shared<ComDocuments>(session_);
    }
    void Quit() override { session_->Quit(); }

private:
    std::shared_ptr<WordSession> session_;
};

} // namespace

std::shared_ptr<Application> CreateComWordApplication(const std::wstring& progId,
                                                      std::chrono::milliseconds timeLimit) {
    auto session = std::make_shared<WordSession>(progId, timeLimit);
    if (!session->Start())
        return nullptr;
    return std::make_shared<ComApplication>(std::move(session));
}

} // namespace hexia::office
