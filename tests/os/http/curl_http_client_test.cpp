// The download client alone, against a server on 127.0.0.1. What each hostile answer gives
// through the web view (which decodes the bytes) is in tests/game/photo/www_view_script_test.cpp.
#include "os/http/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "os/image/png_jpeg_codec.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"

namespace peekshot::os {

using namespace engine;
namespace {

using test::LoopbackServer;

// Before any thread runs (see tests/photo/web_fixture.h).
const bool kLoopbackWithoutProxy = setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// Each test gets its own server, queue and client. The client is built from the queue, so it is
// declared after it; members are destroyed in reverse order, so the client goes first, while the
// queue and the server still exist.
class CurlHttpClientTest : public ::testing::Test {
 protected:
  // Pumps as frames would until the request is done, at most `seconds`.
  bool run(const HttpRequestRef& request, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      // Work already queued runs before done() is looked at. Both calls are needed in each turn:
      // drain() runs what waits for the main thread, pump() moves the transfers on.
      queue.drain();
      if (request->done()) return true;
      client.pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Out of time. This is a failure for most callers, but the expected answer for a cancelled
    // request.
    return false;
  }

  LoopbackServer server;
  MainThreadQueue queue;
  CurlHttpClient client{queue};
};

TEST_F(CurlHttpClientTest, DefaultLimitsAreTheGamesOwn) {
  const HttpLimits& l = client.limits();
  EXPECT_EQ(l.connectSeconds, 10);
  EXPECT_EQ(l.stallSeconds, 15);
  EXPECT_EQ(l.totalSeconds, 60);
  // 16777216 bytes, the 16 MB named in the error for an oversized body.
  EXPECT_EQ(l.maxBodyBytes, size_t{16} << 20);
  EXPECT_EQ(l.maxRedirects, 5);
}

TEST_F(CurlHttpClientTest, AddressesThatAreNotWebAddressesFailWithoutTouchingTheNetwork) {
  // Each address with its exact error text. The upper-case scheme must get the same answer as the
  // lower-case one, and an address with no scheme gets its own hint.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "no address"},
      {"https://", "not a valid address"},
      {"file:///etc/passwd", "address not supported (only http and https)"},
      {"FILE:///etc/passwd", "address not supported (only http and https)"},
      {"ftp://127.0.0.1/a.png", "address not supported (only http and https)"},
      {"gopher://127.0.0.1:70/1", "address not supported (only http and https)"},
      {"javascript:alert(1)", "address not supported (only http and https)"},
      {"127.0.0.1/a.png", "address not supported (it must start with http:// or https://)"},
  };
  for (const auto& [url, text] : cases) {
    HttpRequestRef r = client.get(url);
    EXPECT_FALSE(r->done()) << url << ": completes in a later frame, not at once";
    ASSERT_TRUE(run(r)) << url;
    EXPECT_TRUE(r->isNetworkError()) << url;
    EXPECT_EQ(r->error(), text) << url;
    EXPECT_TRUE(r->body().empty());
  }
  EXPECT_EQ(client.activeTransfers(), 0u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlHttpClientTest, SendsItsUserAgentAndHandsBackTheBodyAsItCame) {
  const std::string png = test::pictures::solidPng(7, 5, 0x336699FF);
  server.route("/a.png", [png](LoopbackServer::Connection& c) {
    // Served as text: whoever takes the bytes decides what they are, not the Content-Type.
    c.respond(200, "text/plain", png);
  });
  HttpRequestRef r = client.get(server.url("/a.png"));
  ASSERT_TRUE(run(r));
  EXPECT_FALSE(r->failed()) << r->error();
  EXPECT_EQ(r->status(), 200);
  EXPECT_EQ(std::string(r->body().begin(), r->body().end()), png);
  // Asserted before heads()[0] is read; it also shows that one get() makes one request.
  ASSERT_EQ(server.heads().size(), 1u);
  // The closing line break is part of the search, so nothing may follow the version in the header.
  EXPECT_NE(server.heads()[0].find("User-Agent: peekshot/" PEEKSHOT_VERSION "\r\n"),
            std::string::npos)
      << server.heads()[0];
}

TEST_F(CurlHttpClientTest, AStatusOf400OrAboveIsAnHttpErrorWithItsNumber) {
  server.route("/x", [](LoopbackServer::Connection& c) { c.respond(403, "image/png", "no"); });
  HttpRequestRef r = client.get(server.url("/x"));
  ASSERT_TRUE(run(r));
  EXPECT_TRUE(r->isHttpError());
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_EQ(r->status(), 403);
  EXPECT_EQ(r->error(), "the server answered 403 (forbidden)");
}

TEST_F(CurlHttpClientTest, ABodyThatClaimsToBeHugeIsRefusedBeforeItIsRead) {
  server.route("/claim", [](LoopbackServer::Connection& c) {
    // The length is far over 16 MB and does not fit in 32 bits. No body byte follows, so the
    // refusal can only come from the header.
    c.send("HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n");
    // Holds the connection open for longer than the 5 seconds run() waits; an early close would
    // end the transfer for another reason.
    c.waitClosed(10);
  });
  HttpRequestRef r = client.get(server.url("/claim"));
  ASSERT_TRUE(run(r));
  EXPECT_EQ(r->error(), "download too large (over 16 MB)");
}

TEST_F(CurlHttpClientTest, HeadersTooLargeAreCalledThatAndNotOutOfMemory) {
  // One endless header line, and many lines each of a fair size.
  server.route("/line", [](LoopbackServer::Connection& c) {
    c.send("HTTP/1.1 200 OK\r\nX-Long: ");
    // 64 pieces of 16 KB make 1 MB with no line end, so the limit must act inside an unfinished
    // line.
    for (int i = 0; i < 64; ++i) c.send(std::string(16 * 1024, 'a'));
    c.waitClosed(10);
  });
  server.route("/many", [](LoopbackServer::Connection& c) {
    c.send("HTTP/1.1 200 OK\r\n");
    // Each line is about 4 KB, well under the limit; only their sum, about 256 KB, is over it. The
    // seventeenth line crosses 64 KB.
    for (int i = 0; i < 64; ++i)
      c.send("X-" + std::to_string(i) + ": " + std::string(4000, 'b') + "\r\n");
    c.waitClosed(10);
  });
  for (const char* path : {"/line", "/many"}) {
    HttpRequestRef r = client.get(server.url(path));
    ASSERT_TRUE(run(r)) << path;
    EXPECT_EQ(r->error(), "the server's headers are too large (over 64 KB)") << path;
  }
}

TEST_F(CurlHttpClientTest, AProgressiveJpegIsRefusedForItsMemoryWithTheFigureOrShownIfItFits) {
  const std::string huge = test::pictures::progressiveJpeg(64, 64, 8000, 8000);
  const std::string fits = test::pictures::progressiveJpeg(2000, 1500);
  server.route("/huge.jpg",
               [&](LoopbackServer::Connection& c) { c.respond(200, "image/jpeg", huge); });
  server.route("/fits.jpg",
               [&](LoopbackServer::Connection& c) { c.respond(200, "image/jpeg", fits); });
  // The client hands over the bytes whole; the web view decodes them at the size it shows.
  auto decoded = [&](const char* path) {
    HttpRequestRef r = client.get(server.url(path));
    EXPECT_TRUE(run(r)) << path;
    // The download itself succeeds for both files; a refusal can come only from the decode below.
    EXPECT_EQ(r->error(), "") << path;
    return os::PngJpegCodec().decode(r->body(), engine::DecodeBudget::shownAt(512, 512));
  };
  engine::ImageCodec::Result big = decoded("/huge.jpg");
  EXPECT_EQ(big.problem, engine::DecodeProblem::TooLarge);
  // rfind from position 0 tests for a prefix. The number of MiB after it is left open.
  EXPECT_EQ(big.reason.rfind("a 8000 x 8000 picture needs about ", 0), 0u) << big.reason;
  EXPECT_NE(big.reason.find("MiB to decode, over the budget of"), std::string::npos) << big.reason;
  engine::ImageCodec::Result fitted = decoded("/fits.jpg");
  ASSERT_TRUE(fitted.image) << fitted.reason;
  EXPECT_GE(fitted.image->width, 512);
}

TEST_F(CurlHttpClientTest, ACancelledRequestIsDroppedAndNeverCompletes) {
  server.route("/hang", [](LoopbackServer::Connection& c) { c.waitClosed(30); });
  HttpRequestRef r = client.get(server.url("/hang"));
  // Pumps until the server has seen the request, at most 50 turns, so that cancel() meets a
  // transfer under way and not one still waiting to start.
  for (int i = 0; i < 50 && server.requests().empty(); ++i) {
    client.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(client.activeTransfers(), 1u);
  r->cancel();
  client.pump();
  EXPECT_EQ(client.activeTransfers(), 0u);
  // Being gone from the active transfers is not enough: the request must also stay not done while
  // frames go on.
  EXPECT_FALSE(run(r, 0.3));

  // A request nobody holds any more goes the same way.
  HttpRequestRef other = client.get(server.url("/hang"));
  client.pump();
  other.reset();
  // Dropping the last reference is followed by a pump before the count is checked, as with
  // cancel(): the transfer is taken out there.
  client.pump();
  EXPECT_EQ(client.activeTransfers(), 0u);
}

TEST_F(CurlHttpClientTest, HttpsToAServerWithoutTlsFailsAsASecureConnection) {
  server.route("/a.png", [](LoopbackServer::Connection& c) { c.respond(200, "image/png", "x"); });
  std::string url = server.url("/a.png");
  // Only the scheme changes, so the TLS handshake goes to the same port, where the server speaks
  // plain HTTP.
  url.replace(0, 4, "https");
  HttpRequestRef r = client.get(url);
  ASSERT_TRUE(run(r));
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "secure connection failed");
}

TEST_F(CurlHttpClientTest, RedirectsAreFollowedOverHttp) {
  server.route("/from", [](LoopbackServer::Connection& c) { c.redirect("/to.png"); });
  server.route("/to.png", [](LoopbackServer::Connection& c) {
    c.respond(200, "image/png", test::pictures::solidPng(3, 3, 0xFFFFFFFF));
  });
  HttpRequestRef r = client.get(server.url("/from"));
  ASSERT_TRUE(run(r));
  EXPECT_FALSE(r->failed()) << r->error();
  // The order matters: the first address is asked for once, then its target.
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/from", "/to.png"}));
}

}  // namespace
}  // namespace peekshot::os
