// Photo slots decoded on worker threads: the photo list's in slot order, never on the game's
// thread, and dropped when the list goes away mid-load; the stage's photo off the frame too.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "engine/core/worker_pool.h"
#include "engine/render/sprite_renderer.h"
#include "menu_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

// The real codec, noting which thread decoded which picture (told apart by their widths)
// and holding back the picture of one width until it is let go.
class GatedCodec : public ImageCodec {
 public:
  Result decode(std::span<const uint8_t> bytes, const DecodeBudget& budget) const override {
    const int width = bytes.size() > 20 ? (bytes[18] << 8) | bytes[19] : 0;
    {
      std::unique_lock lock(m_mutex);
      m_decoded.push_back({width, std::this_thread::get_id()});
      m_changed.notify_all();
      m_changed.wait(lock, [&] { return width != m_heldWidth; });
    }
    return test::codec().decode(bytes, budget);
  }
  std::vector<uint8_t> encodePng(const Bitmap& image) const override {
    return test::codec().encodePng(image);
  }
  using ImageCodec::decode;

  void hold(int width) {
    std::lock_guard lock(m_mutex);
    m_heldWidth = width;
  }
  void reset() {
    std::lock_guard lock(m_mutex);
    m_heldWidth = -1;
    m_decoded.clear();
  }
  void release() {
    std::lock_guard lock(m_mutex);
    m_heldWidth = -1;
    m_changed.notify_all();
  }
  // Whether the held picture's decode has begun, waiting for it up to a few seconds.
  bool waitUntilHeldBegins() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return heldBegun(); });
  }
  bool heldHasBegun() const {
    std::lock_guard lock(m_mutex);
    return heldBegun();
  }
  struct Decode {
    int width;
    std::thread::id thread;
  };
  std::vector<Decode> decoded() const {
    std::lock_guard lock(m_mutex);
    return m_decoded;
  }

 private:
  bool heldBegun() const {
    for (auto& d : m_decoded)
      if (d.width == m_heldWidth) return true;
    return false;
  }
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  mutable std::vector<Decode> m_decoded;
  int m_heldWidth = -1;
};

class SlotDecodeThreadsTest : public MenuFixture {
 protected:
  // Two workers; the codec outlives every test's pool.
  SlotDecodeThreadsTest() : MenuFixture(2, &gated()) {}
  ~SlotDecodeThreadsTest() override { codec.release(); }
  static GatedCodec& gated() {
    static GatedCodec instance;
    return instance;
  }

  void SetUp() override {
    codec.reset();
    open("Menu");
    // The menu seeds the empty slots once its encode is back from the workers.
    stepWhile([&] { return store.getInt(keys::kCameraImageCount, 0) != 12; });
    // Slot n holds a picture 300 + n pixels wide.
    for (int n = 1; n <= 12; ++n) store.setString(keys::cameraImage(n), photoOfWidth(300 + n));
  }
  static std::string photoOfWidth(int width) {
    Bitmap b;
    b.width = width;
    b.height = 260;
    b.rgba.assign(static_cast<size_t>(width) * b.height * 4, 200);
    return slot_picture::encode(test::codec(), b);
  }
  // Steps (giving the workers a moment between frames) while `busy` holds, for at most a
  // few seconds of real time; false when it still holds then.
  template <class Busy>
  bool stepWhile(Busy busy) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (busy()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  // The same, but a frame only as work comes back from the workers (or every 50 ms): a
  // stage waiting on a slow machine does not run on to its end meanwhile.
  template <class Busy>
  bool stepAsWorkReturns(Busy busy) {
    using Clock = std::chrono::steady_clock;
    auto end = Clock::now() + std::chrono::seconds(10);
    while (busy()) {
      auto next = Clock::now() + std::chrono::milliseconds(50);
      while (services.mainThread.pending() == 0 && Clock::now() < next)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      if (Clock::now() > end) return false;
      engine.step();
    }
    return true;
  }

  GatedCodec& codec = gated();
};

TEST_F(SlotDecodeThreadsTest, SlotsAppearInOrderWaitingForALateOneAndNoneIsDecodedOnTheFrame) {
  store.setString(keys::cameraImage(7), "%%% not base64 %%%");
  codec.hold(303);  // slot 3
  auto& list = photoList();
  menu().OnMenuButtonCameraPhotoPressed();
  ASSERT_TRUE(stepWhile([&] { return !codec.heldHasBegun(); }));
  // Slot 2 may still be on the other worker (a sanitizer build on a busy machine is slow).
  ASSERT_TRUE(stepWhile([&] { return shown(list) < 2; }));
  // However long slot 3 takes, the list stops before it: slots 4 on are not shown early.
  for (int f = 0; f < 30; ++f) engine.step();
  EXPECT_EQ(shown(list), 2);
  EXPECT_EQ(list.intCameraImageIndex, 2);

  codec.release();
  // Then one button per step, each after the one before it.
  int before = shown(list);
  ASSERT_TRUE(stepWhile([&] {
    const int now = shown(list);
    EXPECT_LE(now - before, 1);
    before = now;
    for (int i = 0; i < now; ++i) EXPECT_TRUE(list.BUTTON_PHOTOS[i]->object().activeSelf()) << i;
    return !list.boolIsLoaded;
  }));
  EXPECT_EQ(shown(list), 12);
  for (int i = 0; i < 12; ++i) {
    if (i == 6) continue;
    ASSERT_NE(list.spritePhotos[i], nullptr) << i;
    EXPECT_EQ(list.spritePhotos[i]->texture->width(), 301 + i);
  }
  // The bad slot still says why, in its own line.
  EXPECT_EQ(list.spritePhotos[6], nullptr);
  bool said = false;
  for (const std::string& line : engine.log().all())
    said |= line == "slot 7: not a picture (not Base64)";
  EXPECT_TRUE(said);

  std::set<int> widths;
  for (const auto& d : codec.decoded()) {
    EXPECT_NE(d.thread, std::this_thread::get_id()) << d.width << " decoded on the frame";
    widths.insert(d.width);
  }
  EXPECT_EQ(widths.size(), 11u) << "each picture once (slot 7 never reaches the codec)";
}

TEST_F(SlotDecodeThreadsTest, LeavingTheSceneMidLoadDropsTheDecodesStillOut) {
  codec.hold(301);  // slot 1
  menu().OnMenuButtonCameraPhotoPressed();
  ASSERT_TRUE(codec.waitUntilHeldBegins());
  open("Intro");
  steps(2);
  size_t begun = codec.decoded().size();
  EXPECT_LE(begun, 2u) << "no more than the workers hold were handed over";
  codec.release();
  // What was out finishes on its worker; nothing more starts and nothing reaches the gone
  // list (the address sanitiser would see it).
  for (int f = 0; f < 30; ++f) {
    engine.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(codec.decoded().size(), begun);
}

TEST_F(SlotDecodeThreadsTest, TheStagesPhotoIsDecodedOffTheFrameAndShownWhenBack) {
  codec.hold(300 + 7);
  open("Stage1");
  engine.step();
  store.setInt(keys::content(1), 7);  // after the controller's own draw at start
  ASSERT_TRUE(stepWhile([&] { return !codec.heldHasBegun(); }));
  auto* display = engine.find("BG_CONTENT")->get<SpriteRenderer>();
  auto builtin = assets.builtinSprite("content_default");
  // However long the decode takes, the stage runs on with the built-in picture.
  for (int f = 0; f < 10; ++f) engine.step();
  EXPECT_EQ(display->sprite, builtin);
  codec.release();
  ASSERT_TRUE(stepAsWorkReturns([&] { return display->sprite == builtin; }));
  EXPECT_EQ(display->sprite->region.w, 512);
  for (const auto& d : codec.decoded())
    EXPECT_NE(d.thread, std::this_thread::get_id()) << d.width << " decoded on the frame";
}

}  // namespace
}  // namespace peekshot::game
