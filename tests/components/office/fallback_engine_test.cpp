// The second attempt for a document that the first engine failed, with
// stand-in engines that give what they are told and note what they are asked.
#include "components/office/fallback_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace hexia::office {
namespace {

using namespace std::chrono_literals;
using Status = OfficeStatus;

struct Calls {
    std::vector<ConversionJob> jobs;
    bool shutDown = false;
};

class StandInEngine : public ConversionEngine {
public:
    StandInEngine(std::shared_ptr<Calls> calls, ConversionResult result,
                  std::stop_source* stopDuring = nullptr)
        : calls_(std::move(calls)), result_(result), stopDuring_(stopDuring) {}
    ConversionResult Convert(const ConversionJob& job) override {
        calls_->jobs.push_back(job);
        if (stopDuring_ != nullptr) {
            stopDuring_->request_stop();
        }
        return result_;
    }
    void Shutdown() override { calls_->shutDown = true; }

private:
    std::shared_ptr<Calls> calls_;
    ConversionResult result_;
    std::stop_source* stopDuring_;
};

ConversionJob Job(bool wantDocx, Deadline deadline = std::chrono::steady_clock::now() + 60s) {
    return ConversionJob{"/in/a.doc", "/out/a.pdf", wantDocx ? "/out/a.docx" : "", deadline, {}};
}

TEST(FallbackEngine, TriesTheSecondEngineOnceForAFailureOfTheFirst) {
    const struct {
        const char* what;
        ConversionResult first;
        bool wantDocx;
        ConversionResult second;
        bool secondAsked;
        bool secondPdf, secondDocx; // what the second is asked for
        ConversionResult expected;
    } cases[] = {
        {"converted", {Status::Ok, Status::Ok}, true, {}, false, false, false, {Status::Ok, Status::Ok}},
        {"office crashed",
         {Status::ExitFailed, Status::ExitFailed},
         false,
         {Status::Ok, Status::StartFailed},
         true,
         true,
         false,
         {Status::Ok, Status::ExitFailed}},
        {"office refused it",
         {Status::BadArgument, Status::StartFailed},
         true,
         {Status::Ok, Status::Ok},
         true,
         true,
         true,
         {Status::Ok, Status::Ok}},
        {"no file",
         {Status::NoOutput, Status::StartFailed},
         false,
         {Status::Ok, Status::StartFailed},
         true,
         true,
         false,
         {Status::Ok, Status::StartFailed}},
        {"office did not restart",
         {Status::StartFailed, Status::StartFailed},
         false,
         {Status::Ok, Status::StartFailed},
         true,
         true,
         false,
         {Status::Ok, Status::StartFailed}},
        {"both fail: the first failure stands",
         {Status::BadArgument, Status::StartFailed},
         true,
         {Status::NoOutput, Status::StartFailed},
         true,
         true,
         true,
         {Status::BadArgument, Status::StartFailed}},
        {"the text alone failed",
         {Status::Ok, Status::NoOutput},
         true,
         {Status::StartFailed, Status::Ok},
         true,
         false,
         true,
         {Status::Ok, Status::Ok}},
        {"timed out",
         {Status::TimedOut, Status::TimedOut},
         true,
         {Status::Ok, Status::Ok},
         false,
         false,
         false,
         {Status::TimedOut, Status::TimedOut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = std::make_shared<Calls>();
        auto second = std::make_shared<Calls>();
        int made = 0;
        FallbackEngine engine(std::make_unique<StandInEngine>(first, c.first), [&]() {
            ++made;
            return std::make_unique<StandInEngine>(second, c.second);
        });
        const ConversionJob job = Job(c.wantDocx);
        const ConversionResult result = engine.Convert(job);
        EXPECT_EQ(result.pdf, c.expected.pdf);
        EXPECT_EQ(result.docx, c.expected.docx);
        ASSERT_EQ(first->jobs.size(), 1u);
        ASSERT_EQ(second->jobs.size(), c.secondAsked ? 1u : 0u);
        EXPECT_EQ(made, c.secondAsked ? 1 : 0) << "made only when needed";
        if (c.secondAsked) {
            const ConversionJob& again = second->jobs[0];
            EXPECT_EQ(again.source, job.source);
            EXPECT_EQ(again.pdf, c.secondPdf ? job.pdf : "");
            EXPECT_EQ(again.docx, c.secondDocx ? job.docx : "");
            EXPECT_EQ(again.deadline, job.deadline) << "the same time limit";
        }
        engine.Shutdown();
        EXPECT_TRUE(first->shutDown);
        EXPECT_EQ(second->shutDown, c.secondAsked);
    }
}

TEST(FallbackEngine, NoSecondAttemptOnceTheTimeIsUpOrAStopIsRequested) {
    auto first = std::make_shared<Calls>();
    auto second = std::make_shared<Calls>();
    std::stop_source stop;
    const ConversionResult failed{Status::ExitFailed, Status::ExitFailed};
    {
        // The first engine used up the time.
        FallbackEngine engine(std::make_unique<StandInEngine>(first, failed),
                              [&] { return std::make_unique<StandInEngine>(second, ConversionResult{}); });
        EXPECT_EQ(engine.Convert(Job(false, std::chrono::steady_clock::now() - 1ms)).pdf, Status::ExitFailed);
    }
    {
        // The batch was stopped while the first engine ran.
        FallbackEngine engine(std::make_unique<StandInEngine>(first, failed, &stop),
                              [&] { return std::make_unique<StandInEngine>(second, ConversionResult{}); });
        ConversionJob job = Job(false);
        job.stop = stop.get_token();
        EXPECT_EQ(engine.Convert(job).pdf, Status::ExitFailed);
    }
    EXPECT_EQ(first->jobs.size(), 2u);
    EXPECT_TRUE(second->jobs.empty());
}

TEST(FallbackEngine, ASecondEngineThatCannotBeMadeIsNotAskedForAgain) {
    auto first = std::make_shared<Calls>();
    int made = 0;
    FallbackEngine engine(std::make_unique<StandInEngine>(first, ConversionResult{Status::ExitFailed, {}}),
                          [&] {
                              ++made;
                              return std::unique_ptr<ConversionEngine>();
                          });
    EXPECT_EQ(engine.Convert(Job(false)).pdf, Status::ExitFailed);
    EXPECT_EQ(engine.Convert(Job(false)).pdf, Status::ExitFailed);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(first->jobs.size(), 2u);
}

} // namespace
} // namespace hexia::office
