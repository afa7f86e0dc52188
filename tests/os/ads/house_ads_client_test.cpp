// The desktop's house-ads client: its work on the workers, its cards and the hold on the game.
#include "os/ads/house_ads_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/services/service_script.h"
#include "engine/services/translator.h"
#include "engine/standard_engine.h"
#include "os/ads/house_ad_words.h"
#include "os/audio/track_lengths.h"
#include "support/test_codec.h"
#include "support/test_services.h"

namespace peekshot::os {

using namespace engine;
namespace {

// Thirty frames make one second of the client's clock, whatever the wall clock says.
constexpr double kFrame = 1.0 / 30;
constexpr const char* kUnit = "ca-app-pub-4821093756120384/5864021379";

class HouseAdsTest : public ::testing::Test {
 protected:
  // Only the echo is turned off; the log still keeps its lines, and the scripted-event test reads
  // them back.
  HouseAdsTest() { log.setEcho(false); }
  // Builds the client a test works with, replacing an earlier one. It has to run before
  // `pumpUntil` or `settle` is followed by use of the client, and after any change to `settings`,
  // which are handed over at construction.
  HouseAdsClient& client(HouseAdsMode mode = HouseAdsMode::Serve) {
    m_client = std::make_unique<HouseAdsClient>(queue, workers, assets, log, mode, settings);
    return *m_client;
  }
  // Frames of the client's clock, each followed by the main thread's drain, until `done`
  // holds; the workers get a moment between frames. Bounded in wall time.
  template <class Pred>
  bool pumpUntil(Pred done) {
    // The workers run in real time, so the number of frames they need is not fixed; the deadline
    // turns an event that never comes into a false result instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      m_client->advance(kFrame);
      queue.drain();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Waits, without advancing the clock, for what the workers have posted.
  void settle() {
    // Gives the workers up to 20 * 5 = 100 ms and stops early once something is queued. Tests that
    // expect no event use it too, so that a wrong one has time to show up.
    for (int i = 0; i < 20 && queue.pending() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    queue.drain();
  }

  // The order of these members matters, since they are destroyed in reverse: the client goes
  // first, then the log, assets and audio, then the workers, and last the queue that the workers
  // refer to.
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  os::HeadlessAudioBackend audio;
  AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec()};
  Log log;
  // Delays are short but not zero, so a test can stop before and after each of them. With a fill
  // rate of 1 and one picture in each list, neither the outcome nor the picture is left to chance.
  HouseAdsSettings settings{.loadDelaySeconds = 0.5,
                            .fillRate = 1,
                            .rewardAmount = 2,
                            .rewardType = "extra life",
                            .closeDelaySeconds = 1,
                            .countdownSeconds = 1,
                            .banners = {"ads/banner_photo.png"},
                            .interstitials = {"ads/card_photo.png"},
                            .rewarded = {"ads/card_reward.png"}};
  std::unique_ptr<HouseAdsClient> m_client;
};

TEST_F(HouseAdsTest, ALoadFinishesOnAWorkerAndItsEventRunsOnTheMainThread) {
  auto ad = client().createRewardedAd(kUnit);
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id ranOn;
  int loads = 0;
  ad->adLoaded.subscribe(this, [&](Ad&, const AdArgs&) {
    ranOn = std::this_thread::get_id();
    ++loads;
  });
  ad->loadAd({});
  // The load is due at 0.5 s: this stops short of it, and the 0.2 s further down brings the clock
  // to 0.6 s.
  m_client->advance(0.4);
  settle();
  EXPECT_EQ(loads, 0);  // before its delay, nothing
  m_client->advance(0.2);
  // A worker posts; nothing runs until the main thread drains.
  for (int i = 0; i < 2000 && queue.pending() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The finished load is waiting in the queue, yet the ad does not count as loaded until the drain
  // has run it.
  ASSERT_EQ(queue.pending(), 1u);
  EXPECT_EQ(loads, 0);
  EXPECT_FALSE(ad->isLoaded());
  queue.drain();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(ranOn, main);
  EXPECT_TRUE(ad->isLoaded());
}

// One way for a load to fail: the mode, fill rate and unit that cause it and the message expected.
// The name becomes the suffix of the generated test, so it must be unique and made of letters and
// digits.
struct FailCase {
  const char* name;
  HouseAdsMode mode;
  double fillRate;
  const char* unit;
  const char* message;
};

class HouseAdsFailures : public HouseAdsTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(HouseAdsFailures, LoadsFailWithTheirMessage) {
  const FailCase& c = GetParam();
  // Must come before `client()`, which passes the settings on.
  settings.fillRate = c.fillRate;
  auto ad = client(c.mode).createInterstitial(c.unit);
  std::string message;
  ad->adFailedToLoad.subscribe(this, [&](Ad&, const AdFailure& f) { message = f.message; });
  ad->loadAd({});
  // An empty message means that no failure has arrived yet, which works because each expected
  // message has text.
  ASSERT_TRUE(pumpUntil([&] { return !message.empty(); }));
  EXPECT_EQ(message, c.message);
  EXPECT_FALSE(ad->isLoaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, HouseAdsFailures,
                         ::testing::Values(FailCase{"FailMode", HouseAdsMode::Fail, 1, kUnit,
                                                    "Network error: this client fails every load"},
                                           FailCase{"NoFill", HouseAdsMode::Serve, 0, kUnit,
                                                    "No fill"},
                                           FailCase{"NoUnit", HouseAdsMode::Serve, 1, "",
                                                    "Invalid request: no ad-unit identifier"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HouseAdsTest, TheRewardedCardCountsDownGrantsOnceThenCloses) {
  auto ad = client().createRewardedAd(kUnit);
  std::vector<std::string> events;
  ad->adOpening.subscribe(this, [&](Ad&, const AdArgs&) { events.push_back("opened"); });
  ad->userEarnedReward.subscribe(this, [&](Ad&, const AdReward& r) {
    // The cast drops the decimals `std::to_string` would print for a floating-point amount, so 2
    // reads as "2".
    events.push_back("reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type);
  });
  ad->adClosed.subscribe(this, [&](Ad&, const AdArgs&) { events.push_back("closed"); });
  ad->loadAd({});
  ASSERT_TRUE(pumpUntil([&] { return ad->isLoaded(); }));
  ad->show();
  // The card is up as soon as `show` returns, and showing uses up the load: the ad is no longer
  // loaded.
  EXPECT_TRUE(m_client->fullScreenShowing());
  EXPECT_FALSE(ad->isLoaded());
  // Half of the one-second countdown, which leaves 1 - 0.5 = 0.5.
  m_client->advance(0.5);
  settle();
  EXPECT_NEAR(m_client->countdownLeft(), 0.5, 1e-6);
  EXPECT_FALSE(m_client->closeButtonShown());
  m_client->pressClose();  // not yet
  EXPECT_TRUE(m_client->fullScreenShowing());
  // "opened" and the reward make two events; the close button comes with the end of the countdown.
  ASSERT_TRUE(pumpUntil([&] { return events.size() == 2; }));
  EXPECT_TRUE(m_client->closeButtonShown());
  m_client->pressClose();
  // The card disappears at once, while the closed event still has to come through the queue.
  EXPECT_FALSE(m_client->fullScreenShowing());
  ASSERT_TRUE(pumpUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward 2 extra life", "closed"}));
}

TEST_F(HouseAdsTest, ShowingARewardedAdThatIsNotLoadedFailsToShow) {
  auto ad = client().createRewardedAd(kUnit);
  std::string message;
  ad->adFailedToShow.subscribe(this, [&](Ad&, const AdFailure& f) { message = f.message; });
  ad->show();
  ASSERT_TRUE(pumpUntil([&] { return !message.empty(); }));
  EXPECT_EQ(message, "The ad is not ready to be shown");
  EXPECT_FALSE(m_client->fullScreenShowing());
}

TEST_F(HouseAdsTest, ADestroyedAdRaisesNothingMore) {
  auto ad = client().createInterstitial(kUnit);
  int events = 0;
  ad->adLoaded.subscribe(this, [&](Ad&, const AdArgs&) { ++events; });
  ad->loadAd({});
  ad->destroy();
  // Well past the 0.5 s delay, so the load would have finished by now had the ad not been
  // destroyed.
  m_client->advance(1);
  settle();
  EXPECT_EQ(events, 0);
  EXPECT_FALSE(ad->isLoaded());
}

TEST_F(HouseAdsTest, ScriptedEventsGoToTheNewestAdOfTheirKind) {
  auto& c = client();
  auto old = c.createRewardedAd(kUnit);
  auto ad = c.createRewardedAd(kUnit);
  double amount = 0;
  int oldEvents = 0;
  old->userEarnedReward.subscribe(this, [&](Ad&, const AdReward&) { ++oldEvents; });
  ad->userEarnedReward.subscribe(this, [&](Ad&, const AdReward& r) { amount = r.amount; });
  c.deliverScripted({"rewarded", "reward", "", 2.5});
  // Scripted after the reward, so once the ad reports loaded the amount is expected to be there as
  // well.
  c.deliverScripted({"rewarded", "loaded", "", 0});
  EXPECT_EQ(amount, 0);  // it comes from a worker
  ASSERT_TRUE(pumpUntil([&] { return ad->isLoaded(); }));
  EXPECT_EQ(amount, 2.5);
  EXPECT_EQ(oldEvents, 0);
  // Neither of these two can be delivered: a rewarded ad has no such event, and no banner was
  // created. The missing banner is logged first although it is scripted second.
  c.deliverScripted({"rewarded", "left", "", 0});
  c.deliverScripted({"banner", "loaded", "", 0});
  ASSERT_TRUE(pumpUntil([&] { return log.all().size() == 2; }));
  EXPECT_EQ(log.all()[0], "ads: no banner ad for the scripted \"loaded\"");
  EXPECT_EQ(log.all()[1], "ads: a rewarded ad has no \"left\" event");
}

// A component that counts its updates: it stands still while a card holds the game.
class Counter : public Component {
 public:
  void update() override { ++updates; }
  int updates = 0;
};

TEST_F(HouseAdsTest, AFullScreenCardHoldsTheGameAndTakesTheBackKeyOnceClosable) {
  test::TestServices services;
  // A client of its own, on the queue and workers of the engine's services. `m_client` stays empty
  // here, so `pumpUntil` and `settle` do not apply; once attached, the client is driven by
  // `engine.step()`.
  HouseAdsClient c(services.mainThread, services.workers, assets, log, HouseAdsMode::Serve,
                   settings);
  StandardEngine engine{services};
  c.attach(engine);
  Object& o = engine.createObject("COUNTER", &engine.scenes().persistent());
  auto& counter = o.add<Counter>();
  engine.initialise(o);
  auto ad = c.createInterstitial(kUnit);
  ad->loadAd({});
  for (int i = 0; i < 400 && !ad->isLoaded(); ++i) {
    engine.step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  // One step lets the hold take effect before the values to compare with are read.
  engine.step();
  int before = counter.updates;
  double time = engine.time().time;
  int64_t frame = engine.time().frame;
  for (int i = 0; i < 5; ++i) {
    engine.input().beginFrame();
    // Pressed in the first frame and released in the other four, so the later press is a new one.
    engine.input().key(Key::Back, i == 0);  // too early: the close button is not up yet
    engine.step();
  }
  EXPECT_TRUE(engine.held());
  EXPECT_TRUE(services.audio.paused());
  EXPECT_EQ(counter.updates, before);
  // Game time stands still under the hold while the frame counter goes on, here by the five steps
  // above.
  EXPECT_EQ(engine.time().time, time);
  EXPECT_EQ(engine.time().frame, frame + 5);
  EXPECT_TRUE(c.fullScreenShowing());
  while (!c.closeButtonShown()) engine.step();
  engine.input().beginFrame();
  engine.input().key(Key::Back, true);
  engine.step();
  EXPECT_FALSE(c.fullScreenShowing());
  EXPECT_FALSE(engine.held());
  // The step that closed the card only lifts the hold; the updates are checked after one more.
  engine.input().beginFrame();
  engine.step();
  EXPECT_GT(counter.updates, before);
  EXPECT_FALSE(services.audio.paused());
}

// English words as another language has them; the rest as they are.
class MapTranslator : public Translator {
 public:
  explicit MapTranslator(std::map<std::string, std::string> words) : m_words(std::move(words)) {}
  // Looks up the whole text, line break included, so a two-line word needs a single entry. Text
  // without an entry comes back unchanged, which is why an empty map stands for English.
  std::string translate(std::string_view text) const override {
    auto it = m_words.find(std::string(text));
    return it == m_words.end() ? std::string(text) : it->second;
  }

 private:
  std::map<std::string, std::string> m_words;
};

// A 640 x 960 output that keeps, for each quad drawn, its place and the width of what
// shows of its picture.
class QuadRecorder : public RenderBackend {
 public:
  struct Drawn {
    float x, y;
    int shownWidth;
  };
  int width() const override { return 640; }
  int height() const override { return 960; }
  // Each frame starts a new list, so `quads` describes the last frame drawn.
  void beginFrame(Color) override { quads.clear(); }
  void draw(const QuadDraw& q) override {
    const Texture& t = *q.texture;
    // Starting values for a picture with no visible column: `x1` stays -1 and the width is given
    // as 0. Otherwise the width counts both ends, so visible columns 10 to 19 give 19 - 10 + 1 =
    // 10.
    int x0 = t.width(), x1 = -1;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x)
        if (t.data()[(static_cast<size_t>(y) * t.width() + x) * 4 + 3] > 0)
          x0 = std::min(x0, x), x1 = std::max(x1, x);
    quads.push_back({q.topLeft.x, q.topLeft.y, x1 < 0 ? 0 : x1 - x0 + 1});
  }
  // Filled rectangles are not recorded, so the list holds textured quads only and its indices
  // match the card and its words.
  void fillRect(Rect, Color) override {}
  bool readPixels(IntRect, std::vector<uint8_t>&) override { return false; }
  void present() override {}
  std::vector<Drawn> quads;
};

TEST_F(HouseAdsTest, TheCardsWordsAreWrittenInThePlayersLanguageInsideTheirRoom) {
  struct Case {
    const char* language;
    std::map<std::string, std::string> words;
    // The lines expected on the card in drawing order; a text with a line break counts as two.
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"English",
       {},
       {"SNAP A PHOTO", "hide your own picture", "behind every stage", "OPEN THE CAMERA",
        "HOUSE AD"}},
      // The tag's word is far too long for its box: it shrinks into it.
      {"German",
       {{"SNAP A PHOTO", "MACH EIN FOTO"},
        {"hide your own picture\nbehind every stage",
         "versteck dein eigenes Bild\nhinter jedem Level"},
        {"OPEN THE CAMERA", "KAMERA ÖFFNEN"},
        {"HOUSE AD", "EIGENWERBUNG"}},
       {"MACH EIN FOTO", "versteck dein eigenes Bild", "hinter jedem Level", "KAMERA ÖFFNEN",
        "EIGENWERBUNG"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    test::TestServices services;
    MapTranslator translator(c.words);
    // Set before the engine and the client are built on these services.
    services.set.translator(translator);
    QuadRecorder backend;
    StandardEngine engine{services, 1, &backend};
    // The same size as the recorder's output, so card units and pixels agree in the comparisons
    // below.
    engine.setScreen({640, 960});
    HouseAdsClient ads(services.mainThread, services.workers, assets, log, HouseAdsMode::Serve,
                       settings);
    ads.attach(engine);
    auto ad = ads.createInterstitial(kUnit);
    ad->loadAd({});
    for (int i = 0; i < 400 && !ad->isLoaded(); ++i) engine.step();
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    engine.step();
    ASSERT_EQ(ads.wordsDrawn(), c.drawn);
    // The card, then each word (one quad a line), centred in its room at 1 pixel a unit.
    const std::vector<HouseAdWord>& words = houseAdWords("ads/card_photo.png");
    // One quad for the card and five for the lines, six in all.
    ASSERT_EQ(backend.quads.size(), 1 + c.drawn.size());
    // Quad 0 is the card, so quad 1 belongs to the first entry of `wordsDrawn()`.
    size_t quad = 1;
    for (const HouseAdWord& w : words) {
      // A positive line gap marks a word set on two lines, and the second line's centre lies that
      // much lower.
      int lines = w.lineGap > 0 ? 2 : 1;
      for (int line = 0; line < lines; ++line, ++quad) {
        SCOPED_TRACE(ads.wordsDrawn()[quad - 1]);
        EXPECT_LE(backend.quads[quad].shownWidth, w.width);
        // The lower bound catches a word that came out blank or shrank far more than its room
        // requires.
        EXPECT_GT(backend.quads[quad].shownWidth, w.width / 4);
        // The top left corner has to lie left of and above the centre of its line.
        EXPECT_LT(backend.quads[quad].x, w.centreX);
        EXPECT_LT(backend.quads[quad].y, w.centreY + line * w.lineGap);
      }
    }
  }
}

}  // namespace
}  // namespace peekshot::os
