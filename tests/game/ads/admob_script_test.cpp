// The ad placements object and the placements the game controller carries out, on the
// fake ads client.
#include "game/ads/admob_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "engine/ui/image.h"
#include "game/audio/music_player_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Object;
using Fake = test::FakeAdsClient;

// Runs the real ad object and game controller against the fake client, with the test playing the
// ad network: it finishes loads, raises events and earns rewards, then looks at the store, the log
// and the fake's lists of ads. Those lists keep replaced ads too, so a test can still examine an
// old one.
class AdsTest : public test::GameFixture {
 protected:
  AdsTest() {
    for (const char* name : {"Intro", "Stage", "Stage1", "Share", "Over", "Boss1"})
      scenes.add(name, [this](engine::Engine& e, engine::Scene& s) { build(e, s); });
    // Two separate sprites of the same size, so comparing references tells which one the sound
    // button shows.
    on = engine::Sprite::create(std::make_shared<engine::Texture>(4, 4), {0, 0, 4, 4});
    off = engine::Sprite::create(std::make_shared<engine::Texture>(4, 4), {0, 0, 4, 4});
  }
  // Every scene carries a controller; the title also brings the ad object, first.
  void build(engine::Engine& e, engine::Scene& s) {
    std::vector<Object*> made;
    // Read while the scene is being built, so a test that wants no ad object clears the flag
    // before opening the title.
    if (s.name() == "Intro" && withAdObject) {
      Object& ads = e.createObject("ADMOB", &s);
      ads.add<AdmobScript>();
      made.push_back(&ads);
    }
    Object& music = e.createObject("MUSIC", &s);
    auto& m = music.add<MusicPlayerScript>();
    m.audioMUSIC_TITLE = clip(20);
    Object& sound = e.createObject("BUTTON_SOUND", &s);
    sound.add<engine::Image>();
    Object& reward = e.createObject("BUTTON_REWARD", &s);
    reward.setActive(false);
    Object& main = e.createObject("MAIN_GAME", &s);
    auto& game = main.add<MainGameScript>();
    game.SPRITE_BUTTON_SOUND_ON = on;
    game.SPRITE_BUTTON_SOUND_OFF = off;
    game.MUSIC_PLAYER.reset(&m);
    game.BUTTON_REWARD.reset(&reward);
    for (Object* o : {&music, &sound, &reward, &main}) made.push_back(o);
    // Initialising waits until the objects exist and the controller's references are set. The
    // order of `made` counts: the ad object is ready before the controller that sends it requests.
    for (Object* o : made) e.initialise(*o);
  }
  AdmobScript& admob() { return *engine.findComponent<AdmobScript>(); }
  Fake& fake() { return services.ads; }
  // The newest ad, which needs at least one request to have been made. After another request the
  // same call gives a different ad, so tests that follow an old one keep its pointer first.
  Fake::Rewarded& rewarded() { return *fake().rewarded.back(); }
  Fake::Interstitial& interstitial() { return *fake().interstitials.back(); }
  Fake::Banner& banner() { return *fake().banners.back(); }
  // `find` passes over inactive objects, so null here means hidden, although the button exists in
  // the scene.
  bool rewardButtonShown() { return engine.find("BUTTON_REWARD") != nullptr; }
  // Counts whole lines that match exactly, not lines that merely contain the text.
  int count(const std::string& line) {
    int n = 0;
    for (auto& l : engine.log().all()) n += l == line;
    return n;
  }
  // The title, started: the controller has requested all three ads.
  void title() {
    open("Intro");
    engine.step();
  }

  engine::SpriteRef on, off;
  bool withAdObject = true;
};

TEST_F(AdsTest, ControllerStartRequestsBannerInterstitialAndRewardedWithTheTestRequest) {
  title();
  ASSERT_EQ(fake().banners.size(), 1u);
  ASSERT_EQ(fake().interstitials.size(), 1u);
  ASSERT_EQ(fake().rewarded.size(), 1u);
  EXPECT_EQ(fake().initializeCalls, 1);
  EXPECT_EQ(banner().size, engine::kStandardBanner);
  EXPECT_EQ(banner().position, engine::AdPosition::Top);
  EXPECT_EQ(banner().unitId(), "ca-app-pub-4821093756120384/7316250948");
  ASSERT_EQ(rewarded().loads.size(), 1u);
  const engine::AdRequest& r = rewarded().loads[0];
  EXPECT_EQ(r.testDevices,
            (std::vector<std::string>{"SIMULATOR", "3F9A61C07E2B4D58A1C6E90B7D24F3A5",
                                      "B07E5D2C19A84F63E8D1027C5A9B4E61",
                                      "9c4e1a7b2d5f8e3061b9c7a4d2e5f801"}));
  EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
  // Banner and interstitial have handlers for loaded, failed to load, opening, closed and left
  // application. The rewarded ad has no handler for leaving, but adds failed to show and the
  // earned reward, which makes six.
  EXPECT_EQ(banner().subscribers(), 5u);
  EXPECT_EQ(interstitial().subscribers(), 5u);
  EXPECT_EQ(rewarded().subscribers(), 6u);
}

struct RewardCase {
  const char* name;
  // Empty means the key is never written, which is a different start from a stored 0.
  std::optional<int> stored;
  double amount;
  int expected;
};

class RewardAmounts : public AdsTest, public ::testing::WithParamInterface<RewardCase> {};

// The sum is cut at 99 and the amount loses its fraction first: 0 + 2.9 gives 2, and 98 + 1 gives
// 99. An amount of 1e12 does not fit an int and INT_MAX + 1 would overflow, so the limit has to
// apply before any such conversion or sum. NaN and negative amounts leave the stored 3 as it is.
TEST_P(RewardAmounts, AddTheTruncatedAmountUpToNinetyNine) {
  const RewardCase& c = GetParam();
  if (c.stored) store.setInt(keys::kCoin1Up, *c.stored);
  title();
  rewarded().earn(c.amount);
  // The default of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(store.getInt(keys::kCoin1Up, -1), c.expected);
  EXPECT_TRUE(admob().boolIsGetRewarded);
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RewardAmounts,
                         ::testing::Values(RewardCase{"OneAt98Gives99", 98, 1, 99},
                                           RewardCase{"OneAt99Stays99", 99, 1, 99},
                                           RewardCase{"NoneStoredGivesOne", std::nullopt, 1, 1},
                                           RewardCase{"TwoPointNineAddsTwo", 0, 2.9, 2},
                                           RewardCase{"HugeAmountStopsAt99", 5, 1e12, 99},
                                           RewardCase{"HugeStoredValueDoesNotOverflow",
                                                      std::numeric_limits<int>::max(), 1, 99},
                                           RewardCase{"NegativeAmountAddsNothing", 3, -5, 3},
                                           RewardCase{"NotANumberAddsNothing", 3,
                                                      std::numeric_limits<double>::quiet_NaN(), 3}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AdsTest, RewardIsLoggedSavedAndAsksForAFreshRewardedAd) {
  title();
  auto first = fake().rewarded.back();
  // Taken after the title has started, so saves made during the start do not count towards the
  // reward.
  int saves = store.saveCount();
  first->earn(2, "extra life");
  EXPECT_EQ(count("RewardedAdUserEarnedReward : 2 extra life"), 1);
  EXPECT_GT(store.saveCount(), saves);
  ASSERT_EQ(fake().rewarded.size(), 2u);
  EXPECT_EQ(admob().viewRewardedAd, fake().rewarded.back());
  // The old one is dropped with its handlers off, not destroyed (it may be on screen).
  EXPECT_EQ(first->subscribers(), 0u);
  EXPECT_FALSE(first->destroyed);
  EXPECT_EQ(rewarded().loads.size(), 1u);
}

// `GetReward` clears `boolIsGetRewarded` when it shows the ad, the first reward sets it again, and
// a second reward that finds it set is logged but adds no coin and requests no ad.
TEST_F(AdsTest, ASecondRewardOfOneShowingIsLoggedButGrantsNothing) {
  title();
  rewarded().finishLoad();
  auto shown = fake().rewarded.back();
  admob().GetReward();
  ASSERT_EQ(shown->shows, 1);
  EXPECT_FALSE(admob().boolIsGetRewarded);
  // The handler is called directly because the first reward takes the handlers off this ad, so a
  // second event raised on it would reach nobody.
  admob().HandleRewardedAdUserEarnedReward(*shown, {"life", 1});
  size_t requested = fake().rewarded.size();
  admob().HandleRewardedAdUserEarnedReward(*shown, {"life", 1});
  EXPECT_EQ(store.getInt(keys::kCoin1Up, 0), 1);
  EXPECT_EQ(count("RewardedAdUserEarnedReward : 1 life"), 2);
  EXPECT_EQ(fake().rewarded.size(), requested);  // no further request
}

// The flag starts out false, which is the state that lets a reward through, so a reward needs no
// earlier `GetReward` call.
TEST_F(AdsTest, RewardBeforeAnyGetRewardIsGranted) {
  title();
  EXPECT_FALSE(admob().boolIsGetRewarded);
  rewarded().earn(1);
  EXPECT_EQ(store.getInt(keys::kCoin1Up, 0), 1);
}

TEST_F(AdsTest, GetRewardWithNothingLoadedChangesNothing) {
  title();
  // Set by hand so that a wrong clearing would show: the flag may be cleared only when an ad is
  // really shown. The second half repeats this with no ad object held at all.
  admob().boolIsGetRewarded = true;
  admob().GetReward();
  EXPECT_EQ(rewarded().shows, 0);
  EXPECT_TRUE(admob().boolIsGetRewarded);
  admob().viewRewardedAd.reset();
  admob().GetReward();
  EXPECT_TRUE(admob().boolIsGetRewarded);
}

// The next rewarded ad is requested by the reward handler and not on closing, so an ad closed
// early leaves the count at one and the coin key unwritten.
TEST_F(AdsTest, ClosingWithoutTheRewardRequestsNoNewAd) {
  title();
  rewarded().finishLoad();
  admob().GetReward();
  rewarded().adClosed.raise(rewarded(), {});
  EXPECT_EQ(count("RewardedAdClosed"), 1);
  EXPECT_EQ(fake().rewarded.size(), 1u);
  EXPECT_FALSE(store.hasKey(keys::kCoin1Up));
}

// Unlike a rewarded ad, which is only let go, the old banner is destroyed when it is replaced.
// Without that two banners would exist at once.
TEST_F(AdsTest, RequestBannerTwiceLeavesOneBannerTheSecond) {
  title();
  auto first = fake().banners.back();
  admob().RequestBanner();
  ASSERT_EQ(fake().banners.size(), 2u);
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(first->subscribers(), 0u);
  EXPECT_EQ(admob().viewBanner, fake().banners.back());
  EXPECT_FALSE(banner().destroyed);
  EXPECT_EQ(banner().subscribers(), 5u);
}

// An interstitial is replaced the way a banner is: handlers off, then no longer usable.
TEST_F(AdsTest, RequestInterstitialDestroysTheOldOne) {
  title();
  auto first = fake().interstitials.back();
  admob().RequestInterstitial();
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(first->subscribers(), 0u);
}

TEST_F(AdsTest, EveryEventWritesItsLine) {
  title();
  engine::AdArgs none;
  banner().adLoaded.raise(banner(), none);
  banner().adFailedToLoad.raise(banner(), {"No fill"});
  banner().adOpening.raise(banner(), none);
  banner().adClosed.raise(banner(), none);
  banner().adLeftApplication.raise(banner(), none);
  interstitial().adLoaded.raise(interstitial(), none);
  interstitial().adFailedToLoad.raise(interstitial(), {"Timeout"});
  interstitial().adOpening.raise(interstitial(), none);
  interstitial().adClosed.raise(interstitial(), none);
  interstitial().adLeftApplication.raise(interstitial(), none);
  rewarded().adFailedToLoad.raise(rewarded(), {"Network"});
  rewarded().adOpening.raise(rewarded(), none);
  rewarded().adClosed.raise(rewarded(), none);
  rewarded().adFailedToShow.raise(rewarded(), {"Not ready"});
  rewarded().adLoaded.raise(rewarded(), none);
  // Fifteen events were raised, five per kind of ad, and just that many lines are taken from the
  // end because the start of the title may have logged lines of its own. The order of the lines
  // must match the order of the events.
  std::vector<std::string> lines(engine.log().all().end() - 15, engine.log().all().end());
  EXPECT_EQ(lines,
            (std::vector<std::string>{
                "AdLoaded", "FailedToReceiveAd: No fill", "AdOpened", "AdClosed",
                "AdLeftApplication", "InterstitialLoaded", "InterstitialFailedToLoad: Timeout",
                "InterstitialOpened", "InterstitialClosed", "InterstitialLeftApplication",
                "RewardedAdFailedToLoad: Network", "RewardedAdOpened", "RewardedAdClosed",
                "RewardedAdFailedToShow: Not ready", "RewardedAdLoaded"}));
}

TEST_F(AdsTest, AmountsAreWrittenAsShortDecimals) {
  EXPECT_EQ(AdmobScript::decimal(1), "1");
  EXPECT_EQ(AdmobScript::decimal(2.9), "2.9");
  EXPECT_EQ(AdmobScript::decimal(0.5), "0.5");
}

TEST_F(AdsTest, EventsFromAnotherThreadRunOnTheMainThreadAtTheNextFrame) {
  title();
  const std::thread::id main = std::this_thread::get_id();
  std::thread::id ranOn;
  // A second handler beside the ad object's own, there to record the thread on which the event is
  // delivered.
  rewarded().adLoaded.subscribe(
      this, [&](engine::Ad&, const engine::AdArgs&) { ranOn = std::this_thread::get_id(); });
  fake().fromThread<Fake::Rewarded>(fake().rewarded.back(),
                                    [](Fake::Rewarded& r) { r.finishLoad(); });
  EXPECT_EQ(count("RewardedAdLoaded"), 0);  // still in the queue
  // The frame empties the queue on the thread that calls `step`, so the handlers can touch engine
  // objects without locks.
  engine.step();
  EXPECT_EQ(count("RewardedAdLoaded"), 1);
  EXPECT_EQ(ranOn, main);
  EXPECT_TRUE(admob().HasReward());
}

TEST_F(AdsTest, RemovalUnsubscribesAndDestroysBannerAndInterstitialOnly) {
  title();
  // The pointers are copied before the removal, because the ad object that holds these ads is
  // about to go.
  auto b = fake().banners.back();
  auto i = fake().interstitials.back();
  auto r = fake().rewarded.back();
  engine.find("ADMOB")->destroy();
  engine.step();
  EXPECT_EQ(count("Destroy"), 1);
  EXPECT_TRUE(b->destroyed);
  EXPECT_TRUE(i->destroyed);
  // The rewarded ad loses its handlers as well, so a late event from any of the three cannot call
  // into the removed component.
  EXPECT_EQ(b->subscribers() + i->subscribers() + r->subscribers(), 0u);
}

TEST_F(AdsTest, TheAdObjectOutlivesSceneChangesAndAReloadedTitleAddsNoSecond) {
  title();
  engine.scenes().load("Stage", engine::LoadMode::Single);
  steps(2);
  EXPECT_NE(engine.findComponent<AdmobScript>(), nullptr);
  engine.scenes().load("Intro", engine::LoadMode::Single);
  steps(2);
  engine.scenes().load("Intro", engine::LoadMode::Single);
  steps(2);
  // Counted over the engine's whole object list, since `findComponent` would return one instance
  // even if there were two.
  int instances = 0;
  for (auto& o : engine.objects()) instances += o->get<AdmobScript>() != nullptr;
  EXPECT_EQ(instances, 1);
  // The client is initialised by the surviving ad object alone; the copies that come with a
  // reloaded title do not repeat it.
  EXPECT_EQ(fake().initializeCalls, 1);
  EXPECT_EQ(count("Destroy"), 3);  // three controllers; the ad object and its copies say nothing
  // Every controller start asked again, and only the newest ads hold handlers.
  EXPECT_EQ(fake().rewarded.size(), 4u);
  // Written as `n + 1 < size` to leave out the last ad, which still has its handlers, and to avoid
  // the unsigned wrap that `size - 1` gives on an empty list.
  for (size_t n = 0; n + 1 < fake().rewarded.size(); ++n)
    EXPECT_EQ(fake().rewarded[n]->subscribers(), 0u);
}

TEST_F(AdsTest, MissingSettingsAreOneLineAndNoAdsAtAll) {
  withAdObject = false;
  open("Intro");
  Object& o = engine.createObject("ADMOB");
  auto& a = o.add<AdmobScript>();
  // Has to be set before `initialise`, so that the component never sees its default path.
  a.SETTINGS = "ads/none.json";
  engine.initialise(o);
  steps(2);
  a.RequestBanner();
  a.RequestInterstitial();
  a.RequestRewardedAd();
  EXPECT_TRUE(fake().banners.empty() && fake().interstitials.empty() && fake().rewarded.empty());
  int lines = 0;
  // `rfind` with position 0 tests for a prefix, so the rest of the line may vary.
  for (auto& l : engine.log().all()) lines += l.rfind("ads: no settings file", 0) == 0;
  EXPECT_EQ(lines, 1);
}

// --- placements ---------------------------------------------------------------------

TEST_F(AdsTest, RewardButtonIsShownExactlyWhileARewardedAdIsLoaded) {
  // The button follows the ad's state frame by frame, which is why a step comes before each look
  // at it. Showing the ad uses it up, so the button is gone again one frame after the press.
  title();
  engine.step();
  EXPECT_FALSE(rewardButtonShown());
  rewarded().finishLoad();
  engine.step();
  EXPECT_TRUE(rewardButtonShown());
  engine.find("MAIN_GAME")->get<MainGameScript>()->OnButtonRewardPressed();
  EXPECT_EQ(rewarded().shows, 1);
  engine.step();
  EXPECT_FALSE(rewardButtonShown());
}

TEST_F(AdsTest, TitleInterstitialShowsOnceAndTurnsTheSoundSwitchOff) {
  title();
  // Written after the title has started and before the ad loads, so the 0 read later must come
  // from showing the interstitial.
  store.setInt(keys::kSound, 1);
  interstitial().finishLoad();
  engine.step();
  EXPECT_EQ(interstitial().shows, 1);
  EXPECT_EQ(store.getInt(keys::kSound, -1), 0);
  EXPECT_EQ(engine.find("BUTTON_SOUND")->get<engine::Image>()->sprite, off);
  interstitial().loaded = true;  // even if another one were ready, this controller is done
  steps(3);
  EXPECT_EQ(interstitial().shows, 1);
}

TEST_F(AdsTest, TitleInterstitialLeavesAnOffSoundSwitchAlone) {
  title();
  store.setInt(keys::kSound, 0);
  // Read after `setInt`, so an equal count later means that showing the ad saved nothing when the
  // switch was already off.
  int saves = store.saveCount();
  interstitial().finishLoad();
  engine.step();
  EXPECT_EQ(interstitial().shows, 1);
  EXPECT_EQ(store.getInt(keys::kSound, -1), 0);
  EXPECT_EQ(store.saveCount(), saves);
}

TEST_F(AdsTest, LeavingTheTitleBeforeTheInterstitialLoadsMeansItNeverShows) {
  title();
  engine.find("MAIN_GAME")->get<MainGameScript>()->OnButtonPlayPressed();
  steps(3);
  ASSERT_EQ(loadedNames(), std::vector<std::string>{"Stage"});
  // Finishes the title's own interstitial and the one Stage asked for on its start. Neither may
  // show: the title's controller is gone, and Stage is not a scene that shows one.
  for (auto& i : fake().interstitials) i->finishLoad();
  steps(3);
  for (auto& i : fake().interstitials) EXPECT_EQ(i->shows, 0);
}

TEST_F(AdsTest, BannerIsHiddenOnPlayScenesAndShareAndShownElsewhere) {
  title();
  // The order covers the changes that matter: from shown to hidden, hidden to hidden, hidden back
  // to shown, and shown to shown.
  for (const char* scene : {"Stage1", "Share", "Boss1", "Stage", "Over", "Intro"}) {
    engine.scenes().load(scene, engine::LoadMode::Single);
    steps(2);
    bool hides = std::string(scene) == "Stage1" || std::string(scene) == "Share" ||
                 std::string(scene) == "Boss1";
    // `banner()` is the one the new scene's controller requested, so hiding has to work on a fresh
    // banner and not just on the one that was up before.
    EXPECT_EQ(banner().visible, !hides) << scene;
    size_t alive = 0;
    // Counts banners not yet destroyed. A hidden banner is still alive, so the count stays at one
    // on scenes that hide it too.
    for (auto& b : fake().banners) alive += !b->destroyed;
    EXPECT_EQ(alive, 1u) << scene;
  }
}

}  // namespace
}  // namespace peekshot::game
