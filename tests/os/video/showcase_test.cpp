// The engine's showcase (text, images, a button, a picture seen through a mask) builds
// and draws from the game's assets, though no scene of the game leads to it.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/render/renderer.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"
#include "support/asset_overlay.h"
#include "support/test_codec.h"

namespace peekshot::os {

using namespace engine;
namespace {

TEST(Showcase, BuildsAndDrawsFromTheGamesAssets) {
  test::AssetOverlay overlay;
  // The scene file lies among the test fixtures, so its text is copied into the overlay under
  // scenes/, where the loader can find it by the plain name "Showcase".
  std::ifstream in(std::string(PEEKSHOT_FIXTURES) + "/scenes/Showcase.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  overlay.write("scenes/Showcase.json", text.str());

  os::HeadlessAudioBackend audio;
  AssetStore assets(overlay.root().string(), &audio, &test::codec());
  SceneLoader loader(assets);
  std::string error;
  auto backend = createSoftwareBackend(640, 960, &error);
  ASSERT_TRUE(backend) << error;
  ServiceSet services;
  StandardEngine engine(services.audio(audio).assets(assets), 1, backend.get());
  engine.log().setEcho(false);
  registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());
  // An empty string means the check found nothing to report. Both sets of components are
  // registered before it, because the scene may use types from either.
  ASSERT_EQ(SceneLoader::check(engine, assets, "Showcase"), "");
  engine.scenes().setSource(&loader);
  engine.scenes().load("Showcase", LoadMode::Single);
  engine.scenes().process();
  for (int i = 0; i < 5; ++i) engine.step();

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(engine.renderer()->readPixels({0, 0, 640, 960}, rgba));
  std::set<uint32_t> colours;
  // One pixel in 97 is sampled, about 6300 of the 614400. As 640 is not a multiple of 97, the
  // samples land in different columns from row to row and not in fixed stripes.
  for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
    colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  // A frame holding just the clear colour would give a count of 1.
  EXPECT_GT(colours.size(), 50u) << "the frame looks empty";
}

}  // namespace
}  // namespace peekshot::os
