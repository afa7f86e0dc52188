#include "engine/data/asset_store.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <algorithm>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/data/template_data.h"
#include "support/test_codec.h"

namespace peekshot::engine {
namespace {

const std::string kRoot = std::string(PEEKSHOT_FIXTURES) + "/data";

// Names clips by the file it was given, as the real backends do.
class StubAudio : public AudioBackend {
 public:
  class Clip : public AudioClip {
   public:
    explicit Clip(std::string file) { m_source = std::move(file); }
  };
  AudioClipRef loadClip(const std::string& path, std::string*) override {
    ++loads;
    return std::make_shared<Clip>(path);
  }
  Voice play(const AudioClip&, float, bool) override { return 0; }
  void stop(Voice) override {}
  bool isPlaying(Voice) const override { return false; }
  void setVolume(Voice, float) override {}
  void setPaused(bool) override {}
  int loads = 0;
};

TEST(AssetStoreTest, ResolveRefusesPathsOutsideTheFolder) {
  AssetStore store(kRoot, nullptr, &test::codec());
  for (const char* bad : {"", "/etc/passwd", "\\x.png", "../x.png", "sprites/../../x.png",
                          "sprites/..", "..\\x.png", "C:x.png"})
    EXPECT_EQ(store.resolve(bad), "") << bad;
  EXPECT_EQ(store.resolve("sprites/dot.png"), kRoot + "/sprites/dot.png");
  EXPECT_EQ(store.resolve("sprites/..dot.png"), kRoot + "/sprites/..dot.png");
}

TEST(AssetStoreTest, TexturesAreDecodedOnceAndClampedWithBilinearFiltering) {
  AssetStore store(kRoot, nullptr, &test::codec());
  TextureRef t = store.texture("sprites/dot.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 4);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->filter(), FilterMode::Bilinear);
  EXPECT_EQ(t->wrap(), WrapMode::Clamp);
  EXPECT_EQ(t->source, "sprites/dot.png");
  // The file's top row is red; y counts from the bottom.
  EXPECT_EQ(t->getPixel(0, 1).r, 1.f);
  EXPECT_EQ(t->getPixel(0, 0).r, 0.f);
  EXPECT_EQ(store.texture("sprites/dot.png"), t);
  EXPECT_EQ(store.sprite("sprites/dot.png")->texture, t);

  std::string error;
  EXPECT_EQ(store.texture("sprites/nope.png", &error), nullptr);
  EXPECT_EQ(error, "sprites/nope.png: no such file");
  EXPECT_EQ(store.texture("scenes/Fixture.json", &error), nullptr);
  EXPECT_EQ(error.rfind("scenes/Fixture.json: ", 0), 0u) << error;
}

TEST(AssetStoreTest, SpriteSpecsCutARegionAndReadBackFromTheirSource) {
  AssetStore store(kRoot, nullptr, &test::codec());
  Json desc = {
      {"texture", "sprites/dot.png"}, {"rect", {1, 0, 2, 1}}, {"pivot", {0, 1}}, {"ppu", 2}};
  SpriteRef s = store.sprite(desc);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->region, (IntRect{1, 0, 2, 1}));
  EXPECT_EQ(s->pivot, (Vec2{0, 1}));
  EXPECT_EQ(s->size(), (Vec2{1, 0.5f}));
  EXPECT_EQ(FieldTraits<SpriteRef>::write(s), desc);
  EXPECT_EQ(store.sprite(FieldTraits<SpriteRef>::write(s)), s);

  std::string error;
  desc["rect"] = {3, 0, 2, 1};
  EXPECT_EQ(store.sprite(desc, &error), nullptr);
  EXPECT_NE(error.find("not inside the 4 x 2 texture"), std::string::npos) << error;
  EXPECT_EQ(store.sprite(Json{{"texture", "sprites/dot.png"}, {"tint", 1}}, &error), nullptr);
  EXPECT_NE(error.find("unknown sprite key \"tint\""), std::string::npos) << error;
}

TEST(AssetStoreTest, BuiltinImagesComeFromTheSpritesFolder) {
  AssetStore store(kRoot, nullptr, &test::codec());
  TextureRef photo = store.builtinTexture("photo_default");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->source, "sprites/photo_default.png");
  EXPECT_EQ(store.builtinSprite("photo_default")->texture, photo);
  std::string error;
  EXPECT_EQ(store.builtinTexture("content_default", &error), nullptr);  // not in the fixture
  EXPECT_EQ(error, "sprites/content_default.png: no such file");
  EXPECT_EQ(store.builtinTexture("nope", &error), nullptr);
}

TEST(AssetStoreTest, AudioClipsLoadOnceAndTraceAsTheirAssetPath) {
  StubAudio audio;
  AssetStore store(kRoot, &audio, &test::codec());
  AudioClipRef clip = store.audioClip("sounds/beep.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->source(), kRoot + "/sounds/beep.wav");
  EXPECT_EQ(FieldTraits<AudioClipRef>::write(clip), "sounds/beep.wav");
  EXPECT_EQ(store.audioClip("sounds/beep.wav"), clip);
  EXPECT_EQ(audio.loads, 1);

  AssetStore silent(kRoot, nullptr, &test::codec());
  std::string error;
  EXPECT_EQ(silent.audioClip("sounds/beep.wav", &error), nullptr);
  EXPECT_NE(error.find("no audio backend"), std::string::npos);
}

TEST(AssetStoreTest, DataFilesParseOnceWithCommentsAndNameTheirErrors) {
  AssetStore store(kRoot, nullptr, &test::codec());
  EXPECT_TRUE(store.hasScene("Fixture"));
  EXPECT_FALSE(store.hasScene("Nope"));
  EXPECT_FALSE(store.hasScene("../scenes/Fixture"));
  auto scene = store.sceneData("Fixture");  // the fixture starts with a comment line
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(store.sceneData("Fixture"), scene);

  auto bullet = store.templ("bullet");
  ASSERT_NE(bullet, nullptr);
  EXPECT_EQ(bullet->file, "templates/bullet.json");
  EXPECT_EQ(bullet->json["template"], "bullet");
  EXPECT_EQ(store.templ("bullet"), bullet);
  std::string error;
  EXPECT_EQ(store.templ("nope", &error), nullptr);
  EXPECT_EQ(error, "templates/nope.json: no such file");
}

TEST(AssetStoreTest, ANumberTooLargeForJsonIsAnErrorThatNamesTheFile) {
  // Found by the scene fuzzer: this once ended the game instead of failing the load.
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "assets-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "templates");
  std::ofstream(root / "scenes" / "Big.json") << R"({"scene": "Big", "x": 3333333e33333})";
  std::ofstream(root / "templates" / "big.json") << "[1e999999]";
  AssetStore store(root.string(), nullptr, &test::codec());
  std::string error;
  EXPECT_EQ(store.sceneData("Big", &error), nullptr);
  EXPECT_NE(error.find("scenes/Big.json: not valid JSON"), std::string::npos) << error;
  EXPECT_EQ(store.templ("big", &error), nullptr);
  EXPECT_NE(error.find("templates/big.json"), std::string::npos) << error;
  fs::remove_all(root);
}

TEST(AssetStoreTest, TexturesNothingShowsAreLetGoOldestFirstBeyondTheKeptBytes) {
  AssetStore store(kRoot, nullptr, &test::codec());
  TextureRef held = store.texture("sprites/dot.png");
  ASSERT_TRUE(held);
  const Texture* heldAddress = held.get();
  SpriteRef sprite = store.sprite("sprites/dot.png", 2);
  store.releaseUnused(0);
  EXPECT_EQ(store.texture("sprites/dot.png").get(), heldAddress) << "still in use";
  EXPECT_EQ(store.sprite("sprites/dot.png", 2), sprite);

  // Held by nothing but the cache and its own cached sprite: let go, and loaded anew.
  held.reset();
  sprite.reset();
  std::weak_ptr<Texture> watch = store.texture("sprites/dot.png");
  store.releaseUnused(1 << 20);
  EXPECT_FALSE(watch.expired()) << "fits in the kept bytes";
  store.releaseUnused(0);
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(store.texture("sprites/dot.png"));
}

}  // namespace
}  // namespace peekshot::engine

namespace peekshot::engine {
namespace {

// The game's own pictures: every scene and template, many of them.
const std::string kGameAssets = PEEKSHOT_SOURCE_ASSETS;

bool samePixels(const TextureRef& a, const TextureRef& b) {
  return a && b && a->width() == b->width() && a->height() == b->height() &&
         std::equal(a->data(), a->data() + size_t{4} * a->width() * a->height(), b->data());
}

// Drains the queue (as frames do) until `done` holds, at most a few seconds.
template <class Done>
bool drainUntil(MainThreadQueue& queue, Done done) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < end) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

TEST(AssetStoreTest, PicturesDecodedAheadAreTheOnesALoadWouldMake) {
  MainThreadQueue queue;
  WorkerPool workers(queue, 2);
  AssetStore direct(kGameAssets, nullptr, &test::codec());
  AssetStore ahead(kGameAssets, nullptr, &test::codec());
  ahead.setWorkers(&workers);
  // One asked for first, so it is the store's own; the rest go to the workers.
  TextureRef logo = ahead.texture("sprites/logo.png");
  ahead.decodeAllInBackground();
  ahead.decodeAllInBackground();  // once is enough: a second call changes nothing
  auto scene = ahead.sceneData("Stage2");
  ASSERT_NE(scene, nullptr);
  ahead.prefetchImages(*scene);
  for (int i = 0; i < 50; ++i) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // From a scene, from a template the scenes name, and the one decoded before the workers.
  for (const char* path : {"sprites/bg_play_2.png", "sprites/enemy1_0.png", "sprites/bg_over.png",
                           "sprites/logo.png"}) {
    TextureRef t = ahead.texture(path);
    EXPECT_TRUE(samePixels(t, direct.texture(path))) << path;
    EXPECT_EQ(ahead.texture(path), t) << path << " is decoded once";
    EXPECT_EQ(t->source, path);
  }
  EXPECT_EQ(ahead.texture("sprites/logo.png"), logo);
  std::string error;
  EXPECT_EQ(ahead.texture("sprites/nope.png", &error), nullptr);
  EXPECT_EQ(error, "sprites/nope.png: no such file");
}

// Decodes on the test's own thread at once; on any other thread only once opened.
class GatedCodec : public ImageCodec {
 public:
  Result decode(std::span<const uint8_t> bytes, const DecodeBudget& budget) const override {
    if (std::this_thread::get_id() != m_main) {
      ++m_waiting;
      m_opened.wait();
    }
    return test::codec().decode(bytes, budget);
  }
  std::vector<uint8_t> encodePng(const Bitmap& image) const override {
    return test::codec().encodePng(image);
  }
  using ImageCodec::decode;
  void open() { m_open.set_value(); }
  int waiting() const { return m_waiting; }

 private:
  std::thread::id m_main = std::this_thread::get_id();
  std::promise<void> m_open;
  std::shared_future<void> m_opened = m_open.get_future().share();
  mutable std::atomic<int> m_waiting = 0;
};

TEST(AssetStoreTest, TheGameNeverWaitsForAPictureAWorkerIsOn) {
  MainThreadQueue queue;
  GatedCodec codec;
  WorkerPool workers(queue, 2);
  AssetStore store(kGameAssets, nullptr, &codec);
  store.setWorkers(&workers);
  store.decodeAllInBackground();
  // The low worker takes the first picture of the walk and is held in its decode.
  ASSERT_TRUE(drainUntil(queue, [&] { return codec.waiting() > 0; }));
  auto scene = store.sceneData("Stage1");
  ASSERT_NE(scene, nullptr);
  // The scene's pictures (and whichever the worker is on) come at once, from this thread.
  store.prefetchImages(*scene);
  std::vector<TextureRef> got;
  for (const char* path : {"sprites/bg_play_1.png", "sprites/logo.png", "sprites/bg_over.png",
                           "sprites/bg_title.png", "sprites/enemy1_0.png"}) {
    got.push_back(store.texture(path));
    EXPECT_NE(got.back(), nullptr) << path;
  }
  // Scene loads while a worker is held: none waits for it.
  EXPECT_LE(codec.waiting(), 2);
  codec.open();
  for (int i = 0; i < 50; ++i) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // What a worker finished late does not replace what the game already has.
  size_t i = 0;
  for (const char* path : {"sprites/bg_play_1.png", "sprites/logo.png", "sprites/bg_over.png",
                           "sprites/bg_title.png", "sprites/enemy1_0.png"})
    EXPECT_EQ(store.texture(path), got[i++]) << path;
}

// Counts the decodes made on the test's own thread.
class CountingCodec : public ImageCodec {
 public:
  Result decode(std::span<const uint8_t> bytes, const DecodeBudget& budget) const override {
    (std::this_thread::get_id() == m_main ? m_here : m_elsewhere)++;
    return test::codec().decode(bytes, budget);
  }
  std::vector<uint8_t> encodePng(const Bitmap& image) const override {
    return test::codec().encodePng(image);
  }
  using ImageCodec::decode;
  int here() const { return m_here; }
  int elsewhere() const { return m_elsewhere; }

 private:
  std::thread::id m_main = std::this_thread::get_id();
  mutable std::atomic<int> m_here = 0, m_elsewhere = 0;
};

// A window's start: the first scene's pictures, its templates' too, are found and decoded
// by the workers while the game's thread does other things; the load then decodes nothing.
TEST(AssetStoreTest, AScenesPicturesDecodedAheadLeaveTheLoadNothingToDecode) {
  MainThreadQueue queue;
  CountingCodec codec;
  WorkerPool workers(queue, 2);
  AssetStore store(kGameAssets, nullptr, &codec);
  AssetStore direct(kGameAssets, nullptr, &test::codec());
  store.setWorkers(&workers);
  store.decodeSceneAhead("Stage1");
  EXPECT_EQ(codec.here(), 0);
  // Nothing needs the queue drained: the workers are done when their count stops moving.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int last = -1; std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (workers.queued() == 0 && codec.elsewhere() == last) break;
    last = codec.elsewhere();
  }
  EXPECT_GT(codec.elsewhere(), 3);
  auto scene = store.sceneData("Stage1");
  ASSERT_NE(scene, nullptr);
  store.prefetchImages(*scene);
  for (const char* path : {"sprites/bg_play_1.png", "sprites/enemy1_0.png"})
    EXPECT_TRUE(samePixels(store.texture(path), direct.texture(path))) << path;
  EXPECT_EQ(codec.here(), 0);
  store.decodeSceneAhead("../outside");  // not a scene of the folder: nothing to walk
  store.decodeSceneAhead("NoSuchScene");
}

TEST(AssetStoreTest, AStoreGoesWhileItsWorkersDecode) {
  MainThreadQueue queue;
  WorkerPool workers(queue, 2);
  for (int i = 0; i < 3; ++i) {
    AssetStore store(kGameAssets, nullptr, &test::codec());
    store.setWorkers(&workers);
    store.decodeAllInBackground();
    store.decodeSceneAhead("Stage1");
    for (int f = 0; f < 5 * i; ++f) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (i == 1) store.texture("sprites/bg_title.png");
  }
  // Nothing of a store that is gone runs at a later drain.
  for (int f = 0; f < 20; ++f) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace
}  // namespace peekshot::engine
