#pragma once

#include <string>
#include <vector>

#include "os/http/curl_http_client.h"
#include "support/loopback_server.h"

namespace peekshot::test {

// The ways a server on the internet may answer a picture download, each served by a
// loopback server, with the line the web view writes for it when the client runs with
// hostileLimits(). Shared by the web view's tests and the download benchmark.
struct HostileCase {
  std::string name;
  std::string line;
  bool picture = false;
};

std::vector<HostileCase> hostileCases();
// The client's limits for these cases: short, so that a server that never answers is given
// up on in a second and a half, and one that drips is cut off after three.
os::HttpLimits hostileLimits();
// Sets `server` up to answer as the case says and returns the address to download.
std::string serveHostileCase(LoopbackServer& server, const std::string& name);

}  // namespace peekshot::test
