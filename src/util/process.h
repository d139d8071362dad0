// Facts about processes of this machine.
#pragma once

namespace hexia {

// This process's id.
long CurrentProcessId();

// True when a process of that id is running (also one of another user).
bool ProcessIsRunning(long processId);

} // namespace hexia
