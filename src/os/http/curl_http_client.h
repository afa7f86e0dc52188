#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/services/http_client.h"

namespace peekshot::engine {
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// What one download may cost. The defaults are the game's; tests shorten the times so
// that a server that never answers is given up on in a second.
struct HttpLimits {
  // No connection after this long: given up.
  double connectSeconds = 10;
  // No byte (of headers or body) for this long: given up.
  double stallSeconds = 15;
  // The whole download, redirects included, may take this long.
  double totalSeconds = 60;
  // The body is cut off past this many bytes, whatever the server says it will send.
  size_t maxBodyBytes = size_t{16} << 20;
  int maxRedirects = 5;
  // Body bytes one transfer may take in one pump (one frame): a fast server then costs a
  // frame a bounded copy, and a picture of 16 MB still arrives in about half a second.
  size_t bytesPerPump = size_t{1} << 20;
};

// Downloads on libcurl's multi interface, moved on by pump() once per frame on the main
// thread; pump never waits (name lookups run on curl's resolver threads, sockets are only
// read when they have data). The finished request, with the body's bytes, is handed back
// through the main-thread queue; what the bytes are is the caller's business.
//
// Only http and https are spoken, for the first address and every redirect; certificates
// are checked against the system's store; proxies come from the usual environment
// variables (http_proxy, https_proxy, no_proxy).
class CurlHttpClient : public engine::HttpClient {
 public:
  explicit CurlHttpClient(engine::MainThreadQueue& mainThread, HttpLimits limits = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  // Main thread. The request completes in a later frame, through the main-thread queue;
  // an address that cannot be fetched fails that way too, never at once.
  engine::HttpRequestRef get(const std::string& url) override;
  // Main thread, once per frame: moves every transfer on as far as it goes without
  // waiting, drops those whose request was cancelled or let go, and applies the limits.
  void pump();
  // Transfers still on the network.
  size_t activeTransfers() const;
  const HttpLimits& limits() const { return m_limits; }

 private:
  struct Impl;
  HttpLimits m_limits;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace peekshot::os
