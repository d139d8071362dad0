// The named pipes over which the office is driven. LibreOffice makes each one
// a socket /tmp/OSL_PIPE_<uid>_<name> (or under /var/tmp when /tmp is not
// writable) and removes it only when it exits normally, so a killed office
// leaves its socket behind. Our pipe names carry the pid of the process that
// drives the office, which tells a stale socket from one in use.
#pragma once

#include <sys/types.h>

#include <string>

namespace hexia::office {

// A name not used before: "hexia_<our pid>_<sequence>_<ticks>".
std::string NewPipeName(int sequence);

// Removes the socket of a pipe of ours, wherever LibreOffice put it.
void RemovePipeSocket(const std::string& name);

// Removes the sockets in `folder` of our pipes (of user `uid`) whose driving
// process is gone. Returns how many were removed.
int RemoveStalePipeSockets(const std::string& folder, uid_t uid);

// The same in every folder LibreOffice may use, for the current user.
void RemoveStalePipeSockets();

} // namespace hexia::office
