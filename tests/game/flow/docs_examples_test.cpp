// The examples in docs/ are what people copy: each must load as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_data.h"
#include "engine/engine_components.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "os/audio/track_lengths.h"
#include "support/asset_overlay.h"
#include "support/test_codec.h"

namespace peekshot::engine {

using namespace app;
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = fs::path(PEEKSHOT_SOURCE_ASSETS);

// The fenced blocks of a docs page, with the language after the fence ("json" or "").
std::vector<std::pair<std::string, std::string>> blocks(const std::string& page) {
  // A page that can't be opened reads as no lines, so the result is empty; the callers'
  // ASSERT_FALSE(found.empty()) turns that into a failure.
  std::ifstream in(kAssets / ".." / "docs" / page);
  std::vector<std::pair<std::string, std::string>> out;
  std::string line, body, lang;
  bool inside = false;
  while (std::getline(in, line)) {
    // Each line that starts with three backticks flips between outside and inside. On a closing
    // fence the block is stored before lang and body are reset, so it keeps the language of its
    // opening fence: "```json", "{}", "```" gives {"json", "{}\n"}. An indented fence doesn't
    // count, and a block still open at the end of the page is dropped.
    if (line.rfind("```", 0) == 0) {
      if (inside) out.emplace_back(lang, body);
      inside = !inside;
      lang = line.substr(3);
      body.clear();
    } else if (inside) {
      body += line + "\n";
    }
  }
  return out;
}

// GoogleTest builds a new fixture for each test, so the two format tests don't share an overlay
// object.
class DocsExamples : public ::testing::Test {
 protected:
  test::AssetOverlay overlay;
};

TEST_F(DocsExamples, SceneFormatExampleLoads) {
  auto found = blocks("scene-format.md");
  ASSERT_FALSE(found.empty());
  // Only the page's first block is tried, so the full example has to stay ahead of any other
  // fenced block.
  ASSERT_EQ(found[0].first, "json");
  overlay.write("scenes/Stage1.json", found[0].second);
  os::HeadlessAudioBackend audio;
  AssetStore assets(overlay.root().string(), &audio, &test::codec());
  ServiceSet services;
  StandardEngine engine(services.audio(audio).assets(assets));
  engine.log().setEcho(false);
  registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());
  EXPECT_EQ(SceneLoader::check(engine, assets, "Stage1"), "");
}

TEST_F(DocsExamples, TemplateFormatExampleLoads) {
  auto found = blocks("template-format.md");
  ASSERT_FALSE(found.empty());
  ASSERT_EQ(found[0].first, "json");
  overlay.replace("templates");
  overlay.write("templates/bullet_player.json", found[0].second);
  os::HeadlessAudioBackend audio;
  AssetStore assets(overlay.root().string(), &audio, &test::codec());
  ServiceSet services;
  StandardEngine engine(services.audio(audio).assets(assets));
  engine.log().setEcho(false);
  registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());
  std::string error;
  auto data = assets.templ("bullet_player", &error);
  // Stops here with the loader's message, since data is dereferenced below.
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(checkTemplate(engine, assets, *data), "");
}

TEST(DocsExamplesScripts, InputScriptExamplesParse) {
  auto found = blocks("input-script-format.md");
  ASSERT_FALSE(found.empty());
  int scripts = 0;
  for (const auto& [lang, body] : found) {
    // Blocks that never mention "frame" in quotes are passed over as not being input scripts. The
    // count makes sure that the filter still let at least one through, so the test can't pass
    // without parsing anything.
    if (body.find("\"frame\"") == std::string::npos) continue;
    ++scripts;
    std::string error;
    EXPECT_TRUE(InputScript::parse(body, "example", &error)) << error;
  }
  EXPECT_GT(scripts, 0);
  // Scripts shipped as examples parse too.
  std::error_code ec;
  // With ec, a folder that can't be opened just gives an empty loop.
  for (const auto& entry : fs::directory_iterator(kAssets / ".." / "docs" / "examples", ec)) {
    if (entry.path().extension() != ".jsonl") continue;
    std::string error;
    EXPECT_TRUE(InputScript::load(entry.path().string(), &error)) << error;
  }
}

}  // namespace
}  // namespace peekshot::engine
