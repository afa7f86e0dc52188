#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace peekshot::engine {

class Services;

// One image download. The client fills it in on the main thread when the transfer and
// the decode have ended; a routine waits for it with `until([&] { return r->done(); })`.
class ImageRequest {
 public:
  explicit ImageRequest(std::string url) : m_url(std::move(url)) {}

  const std::string& url() const { return m_url; }
  bool done() const { return m_done; }
  // A response status of 400 or above.
  bool isHttpError() const { return m_httpError; }
  // No response: refused, timed out, cut off, too large, an address that is not supported.
  bool isNetworkError() const { return m_networkError; }
  // A response whose body is not a picture, or one too large to show.
  bool isPictureError() const { return m_pictureError; }
  // Any of the three: the request gave no picture and error() says why.
  bool failed() const { return m_httpError || m_networkError || m_pictureError; }
  int status() const { return m_status; }
  // Short and for a person; empty on success.
  const std::string& error() const { return m_error; }
  // The picture, when the download succeeded and its bytes were a picture.
  TextureRef texture() const { return m_texture; }

  // Called by the owner when it no longer wants the result; the client drops the
  // transfer and never completes the request.
  void cancel() { m_cancelled = true; }
  bool cancelled() const { return m_cancelled; }

  // For clients: the outcome, set once, on the main thread.
  void succeed(int status, TextureRef texture);
  void fail(std::string error, int status = 0, bool httpError = false);
  void failPicture(std::string error, int status);

 private:
  std::string m_url;
  bool m_done = false;
  bool m_httpError = false;
  bool m_networkError = false;
  bool m_pictureError = false;
  bool m_cancelled = false;
  int m_status = 0;
  std::string m_error;
  TextureRef m_texture;
};

using ImageRequestRef = std::shared_ptr<ImageRequest>;

// Fetches images by HTTP(S) GET without ever blocking a frame.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a download of `url`; the request completes in a later frame.
  virtual ImageRequestRef getImage(const std::string& url) = 0;
};

// Fails every request, at the start of the next frame, with a clear text.
class NullHttpClient : public HttpClient {
 public:
  // Answers through the main-thread queue of the set it belongs to.
  explicit NullHttpClient(const Services& services) : m_services(services) {}
  ImageRequestRef getImage(const std::string& url) override;

 private:
  const Services& m_services;
};

}  // namespace peekshot::engine
