#include "components/office/child_process.h"

namespace hexia::office {

ChildProcess::~ChildProcess() {
    if (Started()) {
        Kill();
    }
}

ProcessOutcome RunProcess(const std::vector<std::string>& argv, std::chrono::milliseconds timeLimit) {
    ChildProcess child;
    if (child.Start(argv) != OfficeStatus::Ok) {
        return {};
    }
    return child.Wait(timeLimit);
}

} // namespace hexia::office
