#include "engine/services/http_client.h"

#include "engine/core/main_thread_queue.h"
#include "engine/services/services.h"

namespace peekshot::engine {

void ImageRequest::succeed(int status, TextureRef texture) {
  if (m_done) return;
  m_done = true;
  m_status = status;
  m_texture = std::move(texture);
}

void ImageRequest::fail(std::string error, int status, bool httpError) {
  if (m_done) return;
  m_done = true;
  m_status = status;
  m_httpError = httpError;
  m_networkError = !httpError;
  m_error = std::move(error);
}

void ImageRequest::failPicture(std::string error, int status) {
  if (m_done) return;
  m_done = true;
  m_status = status;
  m_pictureError = true;
  m_error = std::move(error);
}

ImageRequestRef NullHttpClient::getImage(const std::string& url) {
  auto request = std::make_shared<ImageRequest>(url);
  m_services.mainThread().post([request] { request->fail("downloads are not available"); });
  return request;
}

}  // namespace peekshot::engine
