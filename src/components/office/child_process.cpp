#include "components/office/child_process.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace hexia::office {

ChildProcess::~ChildProcess() {
    if (Started()) {
        Kill();
    }
}

ProcessOutcome ChildProcess::Wait(std::chrono::milliseconds timeLimit) {
    return Wait(std::chrono::steady_clock::now() + timeLimit, std::stop_token());
}

ProcessOutcome ChildProcess::Wait(std::chrono::steady_clock::time_point deadline, std::stop_token stop) {
    ProcessOutcome outcome;
    if (!Started()) {
        return outcome;
    }
    // Short pauses at first, so that a quick program costs little; a stop is
    // seen within 20 ms.
    auto pause = std::chrono::milliseconds(1);
    while (Running()) {
        if (stop.stop_requested()) {
            Kill();
            outcome.status = OfficeStatus::ExitFailed;
            return outcome;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            Kill();
            outcome.status = OfficeStatus::TimedOut;
            return outcome;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    outcome.exitCode = ExitCode();
    outcome.status = outcome.exitCode == 0 ? OfficeStatus::Ok : OfficeStatus::ExitFailed;
    return outcome;
}

ProcessOutcome RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit) {
    return RunProcess(argv, std::chrono::steady_clock::now() + timeLimit, std::stop_token());
}

ProcessOutcome RunProcess(const std::vector<std::string>& argv,
                          std::chrono::steady_clock::time_point deadline, std::stop_token stop,
                          const std::vector<std::string>& environment) {
    ChildProcess child;
    if (child.Start(argv, environment) != OfficeStatus::Ok) {
        return {};
    }
    return child.Wait(deadline, std::move(stop));
}

} // namespace hexia::office
