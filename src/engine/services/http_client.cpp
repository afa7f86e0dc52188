/*
 * Settles a download once: whichever of succeed and fail comes first fixes the outcome, and later
 * calls change nothing.
 */
#include "engine/services/http_client.h"

#include "engine/core/main_thread_queue.h"
#include "engine/services/services.h"

namespace peekshot::engine {

void HttpRequest::succeed(int status, std::vector<uint8_t> body) {
  if (m_done) return;
  m_done = true;
  m_status = status;
  m_body = std::move(body);
}

void HttpRequest::fail(std::string error, int status, bool httpError) {
  if (m_done) return;
  m_done = true;
  m_status = status;
  m_httpError = httpError;
  m_networkError = !httpError;
  m_error = std::move(error);
}

HttpRequestRef NullHttpClient::get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  // The captured shared pointer keeps the request alive until the queue runs this, even if the
  // caller has dropped its own.
  m_services.mainThread().post([request] { request->fail("downloads are not available"); });
  return request;
}

}  // namespace peekshot::engine
