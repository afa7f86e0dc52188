/*
 * Holds a table of download cases and sets up a loopback server to act each one out. The case name
 * is the only link between the two: serveHostileCase compares it with the names listed in
 * hostileCases, and a name without a branch gets an address with no route. The expected lines also
 * quote the figures of hostileLimits, so a change to one has to be carried into the other.
 */
#include "support/hostile_cases.h"

#include <chrono>
#include <thread>

#include "support/test_pictures.h"

namespace peekshot::test {

namespace {

// The handler owns its copies of type and body, because it runs later on a connection's thread,
// after this call has returned.
LoopbackServer::Handler serve(std::string type, std::string body) {
  return [type = std::move(type), body = std::move(body)](LoopbackServer::Connection& c) {
    c.respond(200, type, body);
  };
}

}  // namespace

// The stall limit must stay above the drip's gap of about one second and below the total. Silence
// then ends at 1.5 s, while the drip never stalls long enough and runs into the 3 s total.
os::HttpLimits hostileLimits() {
  os::HttpLimits limits;
  limits.connectSeconds = 2;
  limits.stallSeconds = 1.5;
  limits.totalSeconds = 3;
  return limits;
}

std::vector<HostileCase> hostileCases() {
  return {
      {"good PNG", "LOAD IMAGE SUCCESS", true},
      {"good JPEG", "LOAD IMAGE SUCCESS", true},
      {"404", "LOAD IMAGE ERROR : the server answered 404 (not found)", false},
      {"500", "LOAD IMAGE ERROR : the server answered 500 (server error)", false},
      {"refused", "LOAD IMAGE ERROR : connection refused", false},
      {"never answers", "LOAD IMAGE ERROR : timed out (no data for 1.5 s)", false},
      {"drips a byte a second", "LOAD IMAGE ERROR : timed out (over 3 s)", false},
      {"endless body", "LOAD IMAGE ERROR : download too large (over 16 MB)", false},
      {"redirect loop", "LOAD IMAGE ERROR : too many redirects", false},
      {"redirect to file", "LOAD IMAGE ERROR : redirect refused (only http and https)", false},
      {"typed file address", "LOAD IMAGE ERROR : address not supported (only http and https)",
       false},
      {"not a picture", "LOAD IMAGE ERROR : not a picture", false},
      {"PNG claiming 30000 x 30000", "LOAD IMAGE ERROR : picture too large (over 8192 x 8192)",
       false},
      {"12 MB JPEG", "LOAD IMAGE SUCCESS", true},
      {"8192 x 8192 PNG", "LOAD IMAGE SUCCESS", true},
  };
}

std::string serveHostileCase(LoopbackServer& server, const std::string& name) {
  const std::string url = server.url("/case");
  if (name == "good PNG") {
    server.route("/case", serve("image/png", pictures::solidPng(300, 200, 0xFF0000FF)));
  } else if (name == "good JPEG") {
    server.route("/case", serve("image/jpeg", pictures::noiseJpeg(320, 240, 90)));
  } else if (name == "404" || name == "500") {
    // The case name doubles as the status code, so "404" is sent as 404.
    int status = std::stoi(name);
    server.route("/case", [status](LoopbackServer::Connection& c) {
      c.respond(status, "text/html", "<html>nothing here</html>");
    });
  } else if (name == "refused") {
    // Nothing is routed here; the address points at a port other than the server's.
    return "http://127.0.0.1:" + std::to_string(refusedPort()) + "/case.png";
  } else if (name == "never answers") {
    // Thirty seconds is far beyond the client's limits, so the client gives up first and its
    // closing ends the wait.
    server.route("/case", [](LoopbackServer::Connection& c) { c.waitClosed(30); });
  } else if (name == "drips a byte a second") {
    server.route("/case", [](LoopbackServer::Connection& c) {
      c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000\r\n\r\n");
      // Each byte is followed by 20 sleeps of 50 ms, one second in all, cut up so that a stopping
      // server is noticed within one slice.
      for (int i = 0; i < 1000 && c.send("x"); ++i)
        for (int t = 0; t < 20 && !c.stopping(); ++t)
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
  } else if (name == "endless body") {
    server.route("/case", [](LoopbackServer::Connection& c) {
      // Without a Content-Length the client cannot refuse by the header and has to count what
      // arrives. The loop ends when send reports that the client has gone or the server stops.
      c.send("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n");
      const std::string block(64 * 1024, 'z');
      while (c.send(block)) {
      }
    });
  } else if (name == "redirect loop") {
    server.route("/case", [](LoopbackServer::Connection& c) { c.redirect("/case"); });
  } else if (name == "redirect to file") {
    server.route("/case", [](LoopbackServer::Connection& c) { c.redirect("file:///etc/passwd"); });
  } else if (name == "typed file address") {
    return "file:///etc/passwd";
  } else if (name == "not a picture") {
    // The header claims a PNG, so only the body can show that it is none.
    server.route("/case", serve("image/png", "<html><body>a page, not a picture</body></html>"));
  } else if (name == "PNG claiming 30000 x 30000") {
    server.route("/case", serve("image/png", pictures::pngClaiming(30000, 30000)));
  } else if (name == "12 MB JPEG") {
    server.route("/case", serve("image/jpeg", pictures::noiseJpeg(1800, 1700, 100)));
  } else if (name == "8192 x 8192 PNG") {
    // The largest picture taken: a gradient, so it is small to send and big to decode.
    server.route("/case", serve("image/png", pictures::png(8192, 8192, [](int x, int y) {
                                  // The low bytes of x and y fill the top two bytes of the pixel:
                                  // x = 258, y = 3 gives 0x020300FF.
                                  return (uint32_t(x & 0xFF) << 24) | (uint32_t(y & 0xFF) << 16) |
                                         0xFF;
                                })));
  }
  return url;
}

}  // namespace peekshot::test
