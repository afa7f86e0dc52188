#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace peekshot::engine {

class Services;

// One download by HTTP(S) GET. The client fills it in on the main thread when the
// transfer has ended; a routine waits for it with `until([&] { return r->done(); })`.
// What the body is (a picture, for the web view) is the caller's to find out.
class HttpRequest {
 public:
  explicit HttpRequest(std::string url) : m_url(std::move(url)) {}

  const std::string& url() const { return m_url; }
  bool done() const { return m_done; }
  // A response status of 400 or above.
  bool isHttpError() const { return m_httpError; }
  // No response: refused, timed out, cut off, too large, an address that is not supported.
  bool isNetworkError() const { return m_networkError; }
  // Either: the request gave no body and error() says why.
  bool failed() const { return m_httpError || m_networkError; }
  int status() const { return m_status; }
  // Short and for a person; empty on success.
  const std::string& error() const { return m_error; }
  // The body, when the download succeeded; within the client's limits.
  const std::vector<uint8_t>& body() const { return m_body; }
  // Hands the body over (it is then empty here).
  std::vector<uint8_t> takeBody() { return std::move(m_body); }

  // Called by the owner when it no longer wants the result; the client drops the
  // transfer and never completes the request.
  void cancel() { m_cancelled = true; }
  bool cancelled() const { return m_cancelled; }

  // For clients: the outcome, set once, on the main thread.
  void succeed(int status, std::vector<uint8_t> body);
  void fail(std::string error, int status = 0, bool httpError = false);

 private:
  std::string m_url;
  bool m_done = false;
  bool m_httpError = false;
  bool m_networkError = false;
  bool m_cancelled = false;
  int m_status = 0;
  std::string m_error;
  std::vector<uint8_t> m_body;
};

using HttpRequestRef = std::shared_ptr<HttpRequest>;

// Fetches by HTTP(S) GET without ever blocking a frame, and hands back the bytes.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a download of `url`; the request completes in a later frame.
  virtual HttpRequestRef get(const std::string& url) = 0;
};

// Fails every request, at the start of the next frame, with a clear text.
class NullHttpClient : public HttpClient {
 public:
  // Answers through the main-thread queue of the set it belongs to.
  explicit NullHttpClient(const Services& services) : m_services(services) {}
  HttpRequestRef get(const std::string& url) override;

 private:
  const Services& m_services;
};

}  // namespace peekshot::engine
