/*
 * Checks that opening a camera the machine lacks gives a texture that fails only once played, and
 * that command-line parsing rejects a malformed camera list with an error naming the flag.
 */
#include "os/camera/desktop_camera_service.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"

namespace peekshot::os {

using namespace app;

using namespace engine;
namespace {

// The machine's own cameras: whatever this machine has (a test machine usually none), a
// camera that is not there fails when played, and nothing hangs or crashes.
TEST(DesktopCamera, AMissingDeviceFailsWhenPlayed) {
  MainThreadQueue queue;
  // Declaration order matters: locals go in reverse, so the texture and service go before the pool
  // and queue they were given.
  WorkerPool workers{queue, 2};
  DesktopCameraService service(queue, workers);
  // With no cameras the loop body never runs, so the test passes on a bare machine too.
  for (const CameraDevice& d : service.devices()) EXPECT_FALSE(d.name.empty());
  auto texture = service.open("no such camera", 640, 480);
  // Still the placeholder width, not the 640 asked for.
  EXPECT_EQ(texture->width(), 16);
  texture->play();
  EXPECT_FALSE(texture->isPlaying());
  EXPECT_NE(texture->failure().find("no such camera"), std::string::npos) << texture->failure();
  queue.drain();
}

TEST(CameraFlags, CheckTheTestCameraListAndKeepTheFrontName) {
  CommandLineEnvironment env;
  auto ok = parseCommandLine(
      {"--headless", "--cameras", "A:back,B:front@320x240", "--front-camera", "Integrated"}, env);
  ASSERT_TRUE(ok.ok()) << ok.error;
  // The list is kept as its original text, sizes included.
  EXPECT_EQ(ok.commandLine.run.cameras, std::optional<std::string>("A:back,B:front@320x240"));
  EXPECT_EQ(ok.commandLine.run.frontCamera, "Integrated");
  auto none = parseCommandLine({"--cameras", "none"}, env);
  EXPECT_TRUE(none.ok()) << none.error;
  auto bad = parseCommandLine({"--cameras", "A:sideways"}, env);
  EXPECT_FALSE(bad.ok());
  EXPECT_NE(bad.error.find("--cameras"), std::string::npos) << bad.error;
  // The flag comes last, so no value follows it.
  EXPECT_FALSE(parseCommandLine({"--cameras"}, env).ok());
}

}  // namespace
}  // namespace peekshot::os
