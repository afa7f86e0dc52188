/*
 * Tests sharing a picture by way of an opener program, with small shell scripts as the opener and
 * a string as the clipboard. The sheet starts the opener through the worker pool, and its answer
 * comes back through the main-thread queue, so a test has to drain that queue to get it. A share
 * made while another is open is the exception: it is refused inside the share call. The scripts
 * leave files in a temporary folder that show what was started and with which arguments.
 */
#include "os/share/desktop_share_sheet.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/services/file_uri.h"

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

class DesktopShareTest : public ::testing::Test {
 protected:
  DesktopShareTest() {
    // mkdtemp writes the unique name over the X's, so it needs a string it may change.
    std::string pattern = (fs::temp_directory_path() / "peekshot-share-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    log.setEcho(false);
    // A space, a # and a non-ASCII letter: the path must come through the file URI and the
    // opener's command line unchanged.
    picture = dir / "my shots" / "screen #1 ü.png";
    fs::create_directories(picture.parent_path());
    std::ofstream(picture) << "png";
    // An opener that writes down how many arguments it got and the first one.
    opener = dir / "opener";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > '"
                          << (dir / "opened").string() << "'\n";
    // Without the execute bit the script could not be started.
    fs::permissions(opener, fs::perms::owner_all);
  }
  ~DesktopShareTest() override {
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  DesktopShareSheet::Options options() {
    DesktopShareSheet::Options o;
    o.setClipboard = [this](const std::string& text) {
      clipboard = text;
      return true;
    };
    o.usePortal = false;
    o.opener = opener.string();
    return o;
  }
  // Shares and waits (at most a few seconds) for the answer on the main thread.
  std::optional<ShareResult> shareAndWait(DesktopShareSheet& sheet, const ShareIntent& intent) {
    // Stays empty if ten seconds pass without an answer, so callers check it before they read it.
    std::optional<ShareResult> result;
    sheet.share(intent, [&](const ShareResult& r) { result = r; });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!result && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
  }
  ShareIntent intent(const std::string& text) {
    return {"android.intent.action.SEND", "image/png", fileUri(picture.string()), text, ""};
  }
  std::string opened() {
    std::ifstream in(dir / "opened");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir, picture, opener;
  MainThreadQueue queue;
  // Declared after the queue it is given, so it is destroyed before it.
  WorkerPool workers{queue, 2};
  Log log;
  std::string clipboard;
};

TEST_F(DesktopShareTest, WithoutAPortalTheOpenerGetsThePathAsOneArgumentAndTheTextIsCopied) {
  DesktopShareSheet sheet(options(), workers, log);
  std::optional<ShareResult> r = shareAndWait(sheet, intent("My hi-score: 12"));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->message, "Picture opened\nText copied to the clipboard");
  // The 1 is the argument count: the path was not split at its space, and the URI's escapes were
  // undone.
  EXPECT_EQ(opened(), "1\n" + picture.string() + "\n");
  EXPECT_EQ(clipboard, "My hi-score: 12");
  // Taking the list also empties it, so the second call finds nothing.
  ASSERT_EQ(sheet.takeShared().size(), 1u);
  EXPECT_TRUE(sheet.takeShared().empty());
}

TEST_F(DesktopShareTest, ABusWithoutAPortalFallsBackToTheOpener) {
  DesktopShareSheet::Options o = options();
  o.usePortal = true;
  // No socket exists at this address, so connecting fails and the sheet has to go on to the
  // opener.
  o.busAddress = "unix:path=" + (dir / "no-bus").string();
  DesktopShareSheet sheet(std::move(o), workers, log);
  std::optional<ShareResult> r = shareAndWait(sheet, intent(""));
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->ok);
  EXPECT_EQ(r->message, "Picture opened") << "nothing copied for an empty text";
  EXPECT_EQ(clipboard, "");
}

TEST_F(DesktopShareTest, NoWayToOpenThePictureIsAFailureThatSaysSo) {
  DesktopShareSheet::Options o = options();
  // The opener can't be started at all. The text is copied all the same, and the message reports
  // both outcomes.
  o.opener = (dir / "no-such-opener").string();
  DesktopShareSheet sheet(std::move(o), workers, log);
  std::optional<ShareResult> r = shareAndWait(sheet, intent("text"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_EQ(r->message, "Not shared: no share dialog here\nText copied to the clipboard");
  ASSERT_FALSE(log.all().empty());
  EXPECT_NE(log.all().back().find("not shared"), std::string::npos);

  // Writing over the file keeps its mode, so the new script is still executable. It starts but
  // exits with 3, which must count as a failure and show in the log.
  std::ofstream(opener) << "#!/bin/sh\nexit 3\n";
  DesktopShareSheet failing(options(), workers, log);
  r = shareAndWait(failing, intent("text"));
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
  EXPECT_NE(log.all().back().find("exit code 3"), std::string::npos);

  ShareIntent remote = intent("text");
  // A web address in place of a file URI is answered as a failure too.
  remote.stream = "https://example.com/a.png";
  r = shareAndWait(failing, remote);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->ok);
}

TEST_F(DesktopShareTest, ASecondShareWhileTheFirstIsOpenStartsNoOpenerAndSaysSo) {
  // A slow opener that counts its starts.
  std::ofstream(opener) << "#!/bin/sh\necho started >> '" << (dir / "starts").string()
                        << "'\nsleep 0.5\n";
  DesktopShareSheet sheet(options(), workers, log);
  std::optional<ShareResult> first, second;
  sheet.share(intent("a"), [&](const ShareResult& r) { first = r; });
  // The refusal comes before share returns, with no drain of the queue in between.
  sheet.share(intent("b"), [&](const ShareResult& r) { second = r; });
  ASSERT_TRUE(second) << "refused at once";
  EXPECT_FALSE(second->ok);
  EXPECT_EQ(second->message, DesktopShareSheet::kStillSharing);
  // Refused at once as well, so the wait ends before its first drain and the first share's answer
  // is still to come.
  std::optional<ShareResult> third = shareAndWait(sheet, intent("c"));
  ASSERT_TRUE(third);
  EXPECT_EQ(third->message, DesktopShareSheet::kStillSharing) << "the first is still opening";
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!first && std::chrono::steady_clock::now() < until) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->ok);
  std::optional<ShareResult> after = shareAndWait(sheet, intent("d"));
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->ok) << "once the first is done, sharing works again";
  std::ifstream in(dir / "starts");
  int starts = 0;
  for (std::string line; std::getline(in, line);) ++starts;
  // Of the four shares, a and d started the opener; b and c were refused, and the list of shared
  // intents leaves them out too.
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(sheet.takeShared().size(), 2u);
}

}  // namespace
}  // namespace peekshot::os
