#pragma once

// The daemons a test starts for itself (a session bus, a media server): started with
// their output thrown away, and ended by their id.
#include <sys/types.h>

#include <string>
#include <vector>

namespace peekshot::test {

// The environment of this process with `changes` ("NAME=value" sets NAME, "NAME=" with
// nothing after drops it).
std::vector<std::string> environmentWith(const std::vector<std::string>& changes);

// Starts `argv[0]` (looked up on the PATH) in `environment`, its stdout and stderr to
// /dev/null (or to `logFile`); its id, or 0 when there is no such program. It is sent
// SIGTERM if the thread that started it ends first (a test that crashed).
pid_t startQuietly(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& logFile = "");

// Asks the process to end, waits for it, and sets `pid` to 0; a process that does not end
// within two seconds is killed.
void endProcess(pid_t& pid);

// Whether the process has ended already (then it is reaped and `pid` set to 0).
bool hasEnded(pid_t& pid);

}  // namespace peekshot::test
