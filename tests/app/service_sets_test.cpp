// Every scene of the game runs on the null service set (nothing there: no camera, no
// network, no ads, no files) and on the test set, without touching a missing service.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/services/ads_client.h"
#include "engine/services/camera_service.h"
#include "engine/services/file_service.h"
#include "engine/services/http_client.h"
#include "engine/services/permissions.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"
#include "support/test_codec.h"
#include "support/test_services.h"

namespace peekshot::app {

using namespace engine;
using namespace os;
namespace {

namespace fs = std::filesystem;

// The list is read from the folder, so a new scene file joins the suite without a change here.
// Directory order is unspecified; sorting keeps the test order stable.
std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(PEEKSHOT_SOURCE_ASSETS) / "scenes"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Both service sets go through this same run. The backend and the loader are declared before the
// engine, which gets plain pointers to them, so they are destroyed after it. Component types are
// registered before the scene that needs them is loaded.
void play300Frames(const Services& services, AssetStore& assets, const std::string& scene) {
  std::string error;
  auto backend = createSoftwareBackend(640, 960, &error);
  // A failed ASSERT here leaves only this helper, not the calling test; the callers do nothing
  // after it.
  ASSERT_TRUE(backend) << error;
  SceneLoader loader(assets);
  StandardEngine engine(services, 7, backend.get());
  engine.log().setEcho(false);
  registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());
  engine.scenes().setSource(&loader);
  engine.scenes().load(scene, LoadMode::Single);
  engine.scenes().process();
  for (int i = 0; i < 300; ++i) engine.step();
  // A scene may have switched to another within 300 frames, so the check asks only that some scene
  // is loaded.
  EXPECT_FALSE(engine.scenes().loaded().empty()) << scene;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, RunsOnTheNullSet) {
  // Only the assets are real: a scene cannot be built from nothing.
  os::HeadlessAudioBackend audio;
  AssetStore assets(PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec());
  ServiceSet services;
  // What is not set here stays in its null form. The audio and the assets are declared before the
  // set that refers to them, so they outlive it.
  services.audio(audio).assets(assets);
  play300Frames(services, assets, GetParam());
}

TEST_P(EveryScene, RunsOnTheTestSet) {
  test::TestServices services;
  play300Frames(services, services.assets, GetParam());
}

// GoogleTest accepts only letters, digits and underscores in these names, so a scene file whose
// name has a dash or a space would break the suite.
std::string sceneName(const ::testing::TestParamInfo<std::string>& scene) {
  return scene.param;
}
INSTANTIATE_TEST_SUITE_P(Scenes, EveryScene, ::testing::ValuesIn(sceneNames()), sceneName);

TEST(ServiceSets, NullFormsAnswerNothingThereAndFailClearly) {
  ServiceSet set;
  const Services& s = set.services();
  EXPECT_TRUE(s.camera().devices().empty());
  // The null camera lists no devices, yet open() still gives a usable object, 16 wide whatever
  // size is asked for.
  EXPECT_EQ(s.camera().open("any", 640, 480)->width(), 16);
  HttpRequestRef request = s.http().get("https://example.invalid/a.png");
  // The answer waits in the main thread's queue, so a caller never sees the request finish inside
  // get().
  EXPECT_FALSE(request->done());
  s.mainThread().drain();
  ASSERT_TRUE(request->done());
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_FALSE(request->error().empty());
  // This file exists on ordinary Unix systems, so a "no" shows that the null form does not look at
  // the disk.
  EXPECT_FALSE(s.files().fileExists("/etc/passwd"));
  std::optional<FileOutcome> copied;
  s.files().copyFile("a", "b", [&](const FileOutcome& o) { copied = o; });
  // Unlike the request above, the copy reports its failure before copyFile returns, without a
  // drain.
  ASSERT_TRUE(copied);
  EXPECT_FALSE(copied->ok);
  EXPECT_FALSE(copied->error.empty());
  EXPECT_FALSE(s.ads().enabled());
  bool granted = false;
  s.permissions().request("android.permission.CAMERA", [&](bool g) { granted = g; });
  s.mainThread().drain();
  // The null form grants the permission, and only once the queue is drained.
  EXPECT_TRUE(granted);
}

// A queue given to the set after it was made is the one the null forms answer through.
TEST(ServiceSets, NullFormsUseTheQueueOfTheirSet) {
  MainThreadQueue queue;
  ServiceSet set;
  set.mainThread(queue);
  HttpRequestRef request = set.services().http().get("x");
  // One pending entry shows that the request posted its answer to the queue given later, not to
  // one the set started with.
  EXPECT_EQ(queue.pending(), 1u);
  queue.drain();
  EXPECT_TRUE(request->done());
  // The null workers run inline and deliver there too.
  EXPECT_TRUE(set.services().workers().runsInline());
  bool delivered = false;
  set.services().workers().submit([](const JobToken&) {}, [&] { delivered = true; });
  // The job itself runs inline, but its completion callback still goes through the queue, as the
  // one drained entry shows.
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_TRUE(delivered);
}

}  // namespace
}  // namespace peekshot::app
