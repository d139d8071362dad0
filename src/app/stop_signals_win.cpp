// Windows: Ctrl-C, Ctrl-Break and closing the console window stand for SIGINT
// and SIGTERM. The console calls the handler on a thread of its own.
// (Guarded as well, for builds that take every file of the folder.)
#ifdef _WIN32

#include "app/stop_signals.h"

#include <windows.h>

#include <csignal>

namespace hexia {

namespace {

StopSignals* current = nullptr;

} // namespace

struct StopSignalsAccess {
    static BOOL WINAPI Handler(DWORD event) {
        StopSignals* self = current;
        if (self == nullptr)
            return FALSE;
        const int number = event == CTRL_C_EVENT ? SIGINT : SIGTERM;
        if (self->signal.exchange(number) != 0)
            ExitProcess(128 + number); // asked twice: no more waiting
        self->source.request_stop();
        if (self->onStop)
            self->onStop();
        return TRUE;
    }
};

StopSignals::StopSignals(std::function<void()> callback) : onStop(std::move(callback)) {
    current = this;
    SetConsoleCtrlHandler(&StopSignalsAccess::Handler, TRUE);
}

StopSignals::~StopSignals() {
    SetConsoleCtrlHandler(&StopSignalsAccess::Handler, FALSE);
    current = nullptr;
}

} // namespace hexia

#endif
