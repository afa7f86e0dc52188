/*
 * Requests, shows and releases three kinds of ad through the engine's ads client and turns their
 * events into log lines. Each request first checks its kind's identifiers, lets go of the previous
 * ad, creates a new one, subscribes the handlers and only then starts loading. Two handlers do
 * more than log: an interstitial that names a screen moves the game there, and an earned reward
 * adds extra lives to the preference store and requests the next ad. The event handlers hold a
 * plain pointer to this component, so an ad must be unsubscribed before either side is let go.
 */
#include "game/ads/admob_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/services/preference_store.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"

namespace peekshot::game {

using engine::Ad;
using engine::AdArgs;
using engine::AdFailure;
using engine::AdReward;

namespace {

// The handler `method` of `script`, as an event of the client takes it.
template <class Args>
auto handler(AdmobScript* script, void (AdmobScript::*method)(Ad&, const Args&)) {
  // Captures `script` as a raw pointer, which keeps nothing alive; the unsubscribe methods are
  // what stop a call into a destroyed component.
  return [script, method](Ad& sender, const Args& args) { (script->*method)(sender, args); };
}

std::string loadState(const Ad* ad, bool loaded) {
  // A missing ad is tested first, so `loaded` counts only when there is an ad.
  return !ad ? "none" : loaded ? "loaded" : "not loaded";
}

}  // namespace

void AdmobScript::describe(engine::Describe<AdmobScript>& d) {
  using M = AdmobScript;
  // The three ad slots are exposed as text with a setter that does nothing, so loading a scene
  // value into them cannot create or replace an ad.
  d.property<std::string>("viewBanner", &M::bannerState, &M::ignoreState)
      .property<std::string>("viewInterstitial", &M::interstitialState, &M::ignoreState)
      .property<std::string>("viewRewardedAd", &M::rewardedState, &M::ignoreState)
      .field("boolIsGetRewarded", &M::boolIsGetRewarded)
      .field("SETTINGS", &M::SETTINGS);
  d.method("RequestBanner", &M::RequestBanner)
      .method("RequestInterstitial", &M::RequestInterstitial)
      .method("RequestRewardedAd", &M::RequestRewardedAd)
      .method("GetReward", &M::GetReward)
      .method("ShowInterstitial", &M::ShowInterstitial);
}

std::string AdmobScript::bannerState() const {
  return viewBanner ? "created" : "none";
}
std::string AdmobScript::interstitialState() const {
  return loadState(viewInterstitial.get(), IsInterstitialLoaded());
}
std::string AdmobScript::rewardedState() const {
  return loadState(viewRewardedAd.get(), HasReward());
}

void AdmobScript::awake() {
  // The title scene carries this object and is loaded again on every restart and back
  // key: the copy it brings would pile a second set of ads and handlers on the first.
  for (const auto& o : engine().objects())
    if (o.get() != &object() && !o->pendingDestroy() && o->get<AdmobScript>()) {
      // Set before destroy() so that onDestroy can tell this copy from the living one. The early
      // return also skips keepAlive for it.
      m_duplicate = true;
      object().destroy();
      return;
    }
  engine().scenes().keepAlive(object());
}

void AdmobScript::start() {
  // Called only for its side effect: the settings are read now, so problems with them are logged
  // before the first ad is requested.
  identifiers();
  engine().services().ads().initialize([] {});
}

void AdmobScript::onDestroy() {
  // The duplicate leaves before the log line too, so a "Destroy" in the log means that the object
  // owning the ads has gone.
  if (m_duplicate) return;  // it never took part
  log("Destroy");
  if (viewBanner) {
    unsubscribeBanner();
    viewBanner->destroy();
  }
  if (viewInterstitial) {
    unsubscribeInterstitial();
    viewInterstitial->destroy();
  }
  // Only the handlers are removed here; the ad itself is not destroyed, and this component's share
  // of it ends with the member.
  if (viewRewardedAd) unsubscribeRewardedAd();
}

const engine::CheckedAdIdentifiers& AdmobScript::identifiers() {
  if (!m_settingsRead) {
    // Marked as read before the attempt, so a file that fails to load is not tried again and its
    // problems are logged once.
    m_settingsRead = true;
    std::vector<std::string> problems;
    std::string path = engine().assets().resolve(SETTINGS);
    if (path.empty())
      problems.push_back("ads: the settings path '" + SETTINGS + "' leaves the assets folder");
    else
      m_settings = engine::AdsSettings::load(path, problems);
    // Runs even when the path was refused; the check then sees the default settings, and its
    // result still decides which kinds may be requested.
    m_ids = engine::checkAdIdentifiers(m_settings, problems);
    for (std::string& p : problems) log(std::move(p));
  }
  return m_ids;
}

void AdmobScript::log(std::string line) {
  engine().log().line(std::move(line));
}

engine::AdRequest AdmobScript::createRequest() {
  engine::AdRequestBuilder builder;
  builder.addTestDevice("SIMULATOR");
  // Adds the test devices listed in the checked identifiers to the fixed one above.
  for (const std::string& device : identifiers().testDevices) builder.addTestDevice(device);
  builder.addKeyword("game");
  return builder.build();
}

void AdmobScript::RequestBanner() {
  // This must come first: the call also fills m_settings on first use, and the unit identifier
  // below is read from there. A kind that failed its check returns before the existing ad is
  // touched.
  if (!identifiers().banner) return;
  if (viewBanner) {
    // Unsubscribing before destroy() keeps events raised by the old banner's removal out of the
    // log of the new one.
    unsubscribeBanner();
    viewBanner->destroy();
  }
  viewBanner = engine().services().ads().createBanner(
      m_settings.bannerUnit, engine::kStandardBanner, engine::AdPosition::Top);
  // Subscribed before loadAd, so a result reported during that call still reaches the handlers.
  subscribeBanner();
  viewBanner->loadAd(createRequest());
}

void AdmobScript::RequestInterstitial() {
  // Follows the same order as RequestBanner: check, release the old ad, create, subscribe, load.
  if (!identifiers().interstitial) return;
  if (viewInterstitial) {
    unsubscribeInterstitial();
    viewInterstitial->destroy();
  }
  viewInterstitial = engine().services().ads().createInterstitial(m_settings.interstitialUnit);
  subscribeInterstitial();
  viewInterstitial->loadAd(createRequest());
}

void AdmobScript::RequestRewardedAd() {
  if (!identifiers().rewarded) return;
  // The old one is dropped, not destroyed: it may still be on screen (a reward asks for
  // the next ad while its own card is showing).
  if (viewRewardedAd) {
    unsubscribeRewardedAd();
    viewRewardedAd.reset();
  }
  viewRewardedAd = engine().services().ads().createRewardedAd(m_settings.rewardedUnit);
  subscribeRewardedAd();
  viewRewardedAd->loadAd(createRequest());
}

void AdmobScript::GetReward() {
  // An ad that is missing or still loading is ignored, and the reward flag keeps its value.
  if (!viewRewardedAd || !viewRewardedAd->isLoaded()) return;
  viewRewardedAd->show();
  // Allows the next grant: HandleRewardedAdUserEarnedReward pays only while this is false and then
  // sets it.
  boolIsGetRewarded = false;
}

bool AdmobScript::HasReward() const {
  return viewRewardedAd && viewRewardedAd->isLoaded();
}

// Hiding keeps the banner and its subscriptions, so showing it again needs no new request.
void AdmobScript::HideBanner(bool boolIsHide) {
  if (!viewBanner) return;
  if (boolIsHide)
    viewBanner->hide();
  else
    viewBanner->show();
}

bool AdmobScript::IsInterstitialLoaded() const {
  return viewInterstitial && viewInterstitial->isLoaded();
}

void AdmobScript::ShowInterstitial() {
  if (IsInterstitialLoaded()) viewInterstitial->show();
}

void AdmobScript::subscribeBanner() {
  // Dereferenced without a test, as in the other subscribe and unsubscribe methods: callers must
  // make sure that the ad exists.
  auto& b = *viewBanner;
  b.adLoaded.subscribe(this, handler(this, &AdmobScript::HandleAdLoaded));
  b.adFailedToLoad.subscribe(this, handler(this, &AdmobScript::HandleAdFailedToLoad));
  b.adOpening.subscribe(this, handler(this, &AdmobScript::HandleAdOpened));
  b.adClosed.subscribe(this, handler(this, &AdmobScript::HandleAdClosed));
  b.adLeftApplication.subscribe(this, handler(this, &AdmobScript::HandleAdLeftApplication));
}

// Subscriptions are keyed by `this`. An event added to subscribeBanner must be added here as well,
// or its handler would outlive the component; the other two pairs follow the same rule.
void AdmobScript::unsubscribeBanner() {
  auto& b = *viewBanner;
  b.adLoaded.unsubscribe(this);
  b.adFailedToLoad.unsubscribe(this);
  b.adOpening.unsubscribe(this);
  b.adClosed.unsubscribe(this);
  b.adLeftApplication.unsubscribe(this);
}

void AdmobScript::subscribeInterstitial() {
  auto& i = *viewInterstitial;
  i.adLoaded.subscribe(this, handler(this, &AdmobScript::HandleInterstitialLoaded));
  i.adFailedToLoad.subscribe(this, handler(this, &AdmobScript::HandleInterstitialFailedToLoad));
  i.adOpening.subscribe(this, handler(this, &AdmobScript::HandleInterstitialOpened));
  i.adClosed.subscribe(this, handler(this, &AdmobScript::HandleInterstitialClosed));
  i.adLeftApplication.subscribe(this,
                                handler(this, &AdmobScript::HandleInterstitialLeftApplication));
}

void AdmobScript::unsubscribeInterstitial() {
  auto& i = *viewInterstitial;
  i.adLoaded.unsubscribe(this);
  i.adFailedToLoad.unsubscribe(this);
  i.adOpening.unsubscribe(this);
  i.adClosed.unsubscribe(this);
  i.adLeftApplication.unsubscribe(this);
}

void AdmobScript::subscribeRewardedAd() {
  auto& r = *viewRewardedAd;
  r.adLoaded.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdLoaded));
  r.adFailedToLoad.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdFailedToLoad));
  r.adOpening.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdOpened));
  r.adClosed.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdClosed));
  // This event and adFailedToShow are subscribed for rewarded ads only; here there is no
  // adLeftApplication handler.
  r.userEarnedReward.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdUserEarnedReward));
  r.adFailedToShow.subscribe(this, handler(this, &AdmobScript::HandleRewardedAdFailedToShow));
}

void AdmobScript::unsubscribeRewardedAd() {
  auto& r = *viewRewardedAd;
  r.adLoaded.unsubscribe(this);
  r.adFailedToLoad.unsubscribe(this);
  r.adOpening.unsubscribe(this);
  r.adClosed.unsubscribe(this);
  r.userEarnedReward.unsubscribe(this);
  r.adFailedToShow.unsubscribe(this);
}

void AdmobScript::HandleAdLoaded(Ad&, const AdArgs&) {
  log("AdLoaded");
}
void AdmobScript::HandleAdFailedToLoad(Ad&, const AdFailure& args) {
  log("FailedToReceiveAd: " + args.message);
}
void AdmobScript::HandleAdOpened(Ad&, const AdArgs&) {
  log("AdOpened");
}
void AdmobScript::HandleAdClosed(Ad&, const AdArgs&) {
  log("AdClosed");
}
void AdmobScript::HandleAdLeftApplication(Ad&, const AdArgs&) {
  log("AdLeftApplication");
}
void AdmobScript::HandleInterstitialLoaded(Ad&, const AdArgs&) {
  log("InterstitialLoaded");
}
void AdmobScript::HandleInterstitialFailedToLoad(Ad&, const AdFailure& args) {
  log("InterstitialFailedToLoad: " + args.message);
}
void AdmobScript::HandleInterstitialOpened(Ad&, const AdArgs&) {
  log("InterstitialOpened");
}
void AdmobScript::HandleInterstitialClosed(Ad&, const AdArgs&) {
  log("InterstitialClosed");
}
void AdmobScript::HandleInterstitialLeftApplication(Ad&, const AdArgs& args) {
  log("InterstitialLeftApplication");
  // An empty `opens` means that the ad asked for no screen in the game, so logging is enough.
  if (args.opens.empty()) return;
  // A house ad's button: the game opens the screen it advertises.
  GameRound* game = engine().findComponentOfKind<GameRound>();
  // Without a round there is nothing to switch screens with, and the request is dropped without
  // being stored.
  if (!game) return;
  if (args.opens == "share") {
    game->swapTo("Share");
  } else {
    // Stored before the swap, so the name is ready when the menu calls takeOpens. For "camera" the
    // menu gets "camera" once and an empty string after that.
    m_opens = args.opens;
    game->swapTo("Menu");
  }
}
void AdmobScript::HandleRewardedAdLoaded(Ad&, const AdArgs&) {
  log("RewardedAdLoaded");
}
void AdmobScript::HandleRewardedAdFailedToLoad(Ad&, const AdFailure& args) {
  log("RewardedAdFailedToLoad: " + args.message);
}
void AdmobScript::HandleRewardedAdOpened(Ad&, const AdArgs&) {
  log("RewardedAdOpened");
}
void AdmobScript::HandleRewardedAdClosed(Ad&, const AdArgs&) {
  log("RewardedAdClosed");
}
void AdmobScript::HandleRewardedAdFailedToShow(Ad&, const AdFailure& args) {
  log("RewardedAdFailedToShow: " + args.message);
}

void AdmobScript::HandleRewardedAdUserEarnedReward(Ad&, const AdReward& args) {
  // Logs the amount as it arrived, before the clamp and truncation below.
  log("RewardedAdUserEarnedReward : " + decimal(args.amount) + " " + args.type);
  if (boolIsGetRewarded) return;  // a showing grants at most one reward
  boolIsGetRewarded = true;
  // The amount comes with the ad: one that is not a number or below zero adds nothing,
  // and nothing adds more than the cap.
  double amount = std::isfinite(args.amount) ? std::clamp(args.amount, 0.0, 99.0) : 0.0;
  auto& store = engine().store();
  // Added in 64 bits, so a huge stored count cannot overflow. Fractions are cut off: 2.9 adds 2.
  int64_t sum = static_cast<int64_t>(store.getInt(keys::kCoin1Up, 0)) +
                static_cast<int64_t>(std::trunc(amount));
  // The total is capped as well as the amount: 98 stored plus 5 makes 103, which is saved as 99.
  store.setInt(keys::kCoin1Up, static_cast<int>(std::min<int64_t>(sum, kMaxExtraLives)));
  store.save();
  // Runs after the save, so the lives are stored before the ad is replaced. The ad that paid loses
  // its handlers here, so if it closes later, that is not logged.
  RequestRewardedAd();
}

std::string AdmobScript::decimal(double amount) {
  char buffer[64];
  // to_chars ignores the locale, so the separator stays a point, and it writes no terminating
  // zero, which is why the string is built from the two pointers. The longest shortest-form double
  // takes 24 characters, well within the buffer.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, amount);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

}  // namespace peekshot::game
