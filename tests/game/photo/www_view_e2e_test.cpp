// The web view in the game binary, driven by a scripted input file: the script types the
// address into the on-screen keyboard and presses Enter, and the real client downloads
// from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/binary_run.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"

namespace peekshot::test {
namespace {

class WWWViewEndToEnd : public BinaryRunTest {
 protected:
  // The debug text of the web view in each traced frame.
  std::vector<std::string> debugTexts(const fs::path& trace) {
    std::vector<std::string> out;
    for (auto& frame : readTrace(trace))
      for (auto& o : frame["objects"])
        if (o["name"] == "WWW_DEBUG_TEXT") out.push_back(o["components"]["Text"]["text"]);
    return out;
  }
  std::string script(const std::string& url, const std::string& finish) {
    std::string s =
        "{\"frame\": 5, \"click\": \"BUTTON_WWW\"}\n"
        "{\"frame\": 10, \"click\": \"BUTTON_URL\"}\n";
    // The keyboard opens with "https://": eight backspaces, a frame apart.
    for (int i = 0; i < 8; ++i)
      s += "{\"frame\": " + std::to_string(14 + 2 * i) + ", \"key\": \"backspace\"}\n";
    s += "{\"frame\": 32, \"text\": \"" + url + "\"}\n";
    s += "{\"frame\": 34, \"key\": \"" + finish + "\"}\n";
    return s;
  }

  LoopbackServer server;
};

TEST_F(WWWViewEndToEnd, AnAddressTypedOnTheKeyboardIsDownloaded) {
  server.route("/a.png", [](LoopbackServer::Connection& c) {
    c.respond(200, "image/png", pictures::solidPng(40, 30, 0x00AA00FF));
  });
  fs::path input = write("input.jsonl", script(server.url("/a.png"), "enter"));
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--frames", "120", "--input", input.string(),
                           "--trace", trace.string(), "--trace-objects", "WWW_DEBUG_TEXT"}),
                 "no_proxy=127.0.0.1");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  ASSERT_FALSE(debugTexts(trace).empty());
  EXPECT_EQ(debugTexts(trace).back(), "LOAD IMAGE SUCCESS\n");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "/a.png");
}

TEST_F(WWWViewEndToEnd, EscapeCancelsTheKeyboardAndNothingIsRequested) {
  fs::path input = write("input.jsonl", script(server.url("/a.png"), "back"));
  fs::path trace = dir / "trace.jsonl";
  Result r =
      run(headless({"--scene", "Menu", "--frames", "60", "--input", input.string(), "--trace",
                    trace.string(), "--trace-objects", "WWW_DEBUG_TEXT,WWW_VIEW"}),
          "no_proxy=127.0.0.1");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(server.requests().empty());
  // The back key went to the keyboard, not to the game: the menu is still there.
  auto frames = readTrace(trace);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back()["scenes"], nlohmann::json::array({"Menu"}));
}

}  // namespace
}  // namespace peekshot::test
