#include "os/http/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <list>
#include <vector>

#include "engine/core/main_thread_queue.h"

namespace peekshot::os {

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

const char* const kAllowedProtocols = "http,https";
const char* const kUserAgent = "peekshot/" PEEKSHOT_VERSION;

// The headers of one answer: a picture server sends a few hundred bytes of them; curl
// itself keeps a single line under 100 KB but not their sum.
constexpr size_t kMaxHeaderBytes = size_t{64} << 10;

std::string megabytes(size_t bytes) {
  return std::to_string(bytes >> 20) + " MB";
}

std::string kilobytes(size_t bytes) {
  return std::to_string(bytes >> 10) + " KB";
}

// "15 s", or "1.5 s" for the short limits of tests.
std::string wholeSeconds(double s) {
  long tenths = std::lround(s * 10);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10) text += "." + std::to_string(tenths % 10);
  return text + " s";
}

const char* reasonOf(long status) {
  switch (status) {
    case 400:
      return "bad request";
    case 401:
      return "login needed";
    case 403:
      return "forbidden";
    case 404:
      return "not found";
    case 405:
      return "not allowed";
    case 408:
      return "request timed out";
    case 410:
      return "gone";
    case 429:
      return "too many requests";
    case 500:
      return "server error";
    case 501:
      return "not implemented";
    case 502:
      return "bad gateway";
    case 503:
      return "service unavailable";
    case 504:
      return "gateway timed out";
    default:
      return status < 500 ? "refused" : "server error";
  }
}

// Why an address is not fetched, or empty when it may be.
std::string checkAddress(const std::string& url) {
  if (url.empty()) return "no address";
  CURLU* h = curl_url();
  if (!h) return "out of memory";
  std::string problem;
  CURLUcode rc = curl_url_set(h, CURLUPART_URL, url.c_str(), 0);
  char* scheme = nullptr;
  if (rc == CURLUE_OK && curl_url_get(h, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK && scheme) {
    std::string s = scheme;
    if (s != "http" && s != "https") problem = "address not supported (only http and https)";
  } else {
    // An address with some other scheme that curl cannot even parse (gopher:, mailto:)
    // is still one that is not supported, not a typing error.
    size_t colon = url.find(':');
    bool hasScheme =
        colon != std::string::npos && colon > 0 &&
        std::all_of(url.begin(), url.begin() + static_cast<long>(colon), [](char c) {
          return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        });
    std::string s = hasScheme ? url.substr(0, colon) : "";
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (hasScheme && s != "http" && s != "https")
      problem = "address not supported (only http and https)";
    else if (!hasScheme)
      problem = "address not supported (it must start with http:// or https://)";
    else
      problem = "not a valid address";
  }
  curl_free(scheme);
  curl_url_cleanup(h);
  return problem;
}

}  // namespace

struct CurlHttpClient::Impl {
  struct Transfer {
    std::weak_ptr<HttpRequest> request;
    CURL* easy = nullptr;
    std::vector<uint8_t> body;
    size_t maxBody = 0;
    size_t pumpBudget = 0;
    size_t takenThisPump = 0;
    bool tooLarge = false;
    // Header bytes of this response so far (each redirect's answer counts again).
    size_t headerBytes = 0;
    bool headersTooLarge = false;
    bool headersDone = false;  // the blank line that ends them has come
    bool paused = false;
    Clock::time_point start;
    Clock::time_point lastByte;
    char error[CURL_ERROR_SIZE] = {};
  };

  Impl(MainThreadQueue& queue, const HttpLimits& lim) : mainThread(queue), limits(lim) {
    // Once per process, before any other curl call (it is not safe to race).
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    multi = curl_multi_init();
  }

  ~Impl() {
    for (auto& t : transfers) release(*t);
    transfers.clear();
    if (multi) curl_multi_cleanup(multi);
  }

  static size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    size_t bytes = size * count;
    t.lastByte = Clock::now();
    if (bytes > t.maxBody - t.body.size()) {
      t.tooLarge = true;
      return CURL_WRITEFUNC_ERROR;
    }
    if (t.takenThisPump >= t.pumpBudget) {
      // curl keeps this piece and hands it over again once the next pump resumes it.
      t.paused = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    // The whole cap at once, whatever the server claims: the pages are only taken as they
    // are written, and the body is never copied to grow.
    if (t.body.capacity() == 0) t.body.reserve(t.maxBody);
    t.body.insert(t.body.end(), data, data + bytes);
    t.takenThisPump += bytes;
    return bytes;
  }

  static size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    t.lastByte = Clock::now();
    const size_t bytes = size * count;
    // A status line starts the headers of a new answer (after a redirect).
    if (bytes >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
      t.headerBytes = 0;
      t.headersDone = false;
    }
    if ((bytes == 2 && data[0] == '\r' && data[1] == '\n') || (bytes == 1 && data[0] == '\n'))
      t.headersDone = true;
    t.headerBytes += bytes;
    if (t.headerBytes > kMaxHeaderBytes) {
      t.headersTooLarge = true;
      return 0;
    }
    return bytes;
  }

  void release(Transfer& t) {
    if (!t.easy) return;
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  // Hands a failure to the request, in a later frame like every other outcome.
  void post(const std::weak_ptr<HttpRequest>& request, std::string error, int status,
            bool httpError) {
    mainThread.post([request, error = std::move(error), status, httpError] {
      if (auto r = request.lock(); r && !r->cancelled()) r->fail(error, status, httpError);
    });
  }

  bool start(const HttpRequestRef& request) {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->maxBody = limits.maxBodyBytes;
    t->pumpBudget = std::max<size_t>(limits.bytesPerPump, 1);
    t->start = t->lastByte = Clock::now();
    CURL* e = curl_easy_init();
    if (!e || !multi) {
      if (e) curl_easy_cleanup(e);
      return false;
    }
    t->easy = e;
    auto ms = [](double s) { return static_cast<long>(s * 1000); };
    curl_easy_setopt(e, CURLOPT_URL, request->url().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms(limits.connectSeconds));
    // The stall and total limits are ours (pump), with their own texts; curl's own total
    // is a backstop a little later.
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms(limits.totalSeconds + 5));
    // A status of 400 or above ends the transfer before its body is read.
    curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      return false;
    }
    transfers.push_back(std::move(t));
    return true;
  }

  std::string describeFailure(Transfer& t, CURLcode code, long status) const {
    // curl refuses a single header line past its own limit (100 KB) as if memory had run
    // out, before the line reaches us.
    if (t.headersTooLarge || (code == CURLE_OUT_OF_MEMORY && !t.headersDone))
      return "the server's headers are too large (over " + kilobytes(kMaxHeaderBytes) + ")";
    switch (code) {
      case CURLE_HTTP_RETURNED_ERROR:
        return "the server answered " + std::to_string(status) + " (" + reasonOf(status) + ")";
      case CURLE_WRITE_ERROR:
      case CURLE_FILESIZE_EXCEEDED:
        return "download too large (over " + megabytes(limits.maxBodyBytes) + ")";
      case CURLE_COULDNT_CONNECT:
        return "connection refused";
      case CURLE_COULDNT_RESOLVE_HOST:
        return "server not found";
      case CURLE_COULDNT_RESOLVE_PROXY:
        return "proxy not found";
      case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(t.easy, CURLINFO_CONNECT_TIME_T, &connected);
        if (connected == 0) return "connection timed out";
        return "timed out (over " + wholeSeconds(limits.totalSeconds) + ")";
      }
      case CURLE_TOO_MANY_REDIRECTS:
        return "too many redirects";
      case CURLE_UNSUPPORTED_PROTOCOL:
        // The first address was checked before it was sent: this came from a redirect.
        return "redirect refused (only http and https)";
      case CURLE_PEER_FAILED_VERIFICATION:
        return "the server's certificate is not trusted";
      case CURLE_SSL_CONNECT_ERROR:
        return "secure connection failed";
      case CURLE_GOT_NOTHING:
        return "the server sent nothing";
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE:
        return "the connection broke off";
      case CURLE_URL_MALFORMAT:
        return "not a valid address";
      case CURLE_WEIRD_SERVER_REPLY:
        return "the server's answer is not HTTP";
      default:
        return curl_easy_strerror(code);
    }
  }

  void finish(Transfer& t, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
      bool http = code == CURLE_HTTP_RETURNED_ERROR;
      if (t.tooLarge) code = CURLE_WRITE_ERROR;
      post(t.request, describeFailure(t, code, status), static_cast<int>(status), http);
      return;
    }
    // Moved, not copied: of the cap reserved for it only the pages written are memory.
    auto body = std::make_shared<std::vector<uint8_t>>(std::move(t.body));
    mainThread.post([request = t.request, status = static_cast<int>(status), body] {
      if (auto r = request.lock(); r && !r->cancelled()) r->succeed(status, std::move(*body));
    });
  }

  void pump() {
    if (!multi) return;
    // Those nobody waits for go first, so that nothing more is read for them.
    for (auto it = transfers.begin(); it != transfers.end();) {
      auto r = (*it)->request.lock();
      if (!r || r->cancelled()) {
        release(**it);
        it = transfers.erase(it);
      } else {
        ++it;
      }
    }
    if (transfers.empty()) return;
    for (auto& t : transfers) {
      t->takenThisPump = 0;
      if (t->paused) {
        t->paused = false;
        curl_easy_pause(t->easy, CURLPAUSE_CONT);
      }
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      CURLcode code = msg->data.result;
      auto it = std::find_if(transfers.begin(), transfers.end(),
                             [t](const std::unique_ptr<Transfer>& p) { return p.get() == t; });
      if (it == transfers.end()) continue;
      finish(**it, code);
      release(**it);
      transfers.erase(it);
    }
    // The limits are looked at after reading, so that a game that was paused for a while
    // first takes what arrived in the meantime.
    Clock::time_point now = Clock::now();
    auto secondsSince = [&](Clock::time_point then) {
      return std::chrono::duration<double>(now - then).count();
    };
    for (auto it = transfers.begin(); it != transfers.end();) {
      Transfer& t = **it;
      std::string why;
      if (secondsSince(t.start) > limits.totalSeconds)
        why = "timed out (over " + wholeSeconds(limits.totalSeconds) + ")";
      else if (secondsSince(t.lastByte) > limits.stallSeconds)
        why = "timed out (no data for " + wholeSeconds(limits.stallSeconds) + ")";
      if (why.empty()) {
        ++it;
        continue;
      }
      post(t.request, why, 0, false);
      release(t);
      it = transfers.erase(it);
    }
  }

  MainThreadQueue& mainThread;
  const HttpLimits& limits;
  CURLM* multi = nullptr;
  std::list<std::unique_ptr<Transfer>> transfers;
};

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread, HttpLimits limits)
    : m_limits(limits), m_impl(std::make_unique<Impl>(mainThread, m_limits)) {}

CurlHttpClient::~CurlHttpClient() = default;

HttpRequestRef CurlHttpClient::get(const std::string& url) {
  auto request = std::make_shared<HttpRequest>(url);
  std::string problem = checkAddress(url);
  if (problem.empty() && !m_impl->start(request)) problem = "downloads are not available";
  if (!problem.empty()) m_impl->post(request, problem, 0, false);
  return request;
}

void CurlHttpClient::pump() {
  m_impl->pump();
}

size_t CurlHttpClient::activeTransfers() const {
  return m_impl->transfers.size();
}

}  // namespace peekshot::os
