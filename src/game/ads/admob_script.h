#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/core/component_type.h"
#include "engine/services/ads_client.h"
#include "engine/services/ads_settings.h"

namespace peekshot::game {

// The one owner of advertising: at most one banner, one interstitial and one rewarded
// ad, every ad event logged, and the reward of extra lives ("COIN1UP"). Its object lives
// across scene changes; the game controller and the menu find it and decide when ads
// are requested, shown and hidden. A copy of the object in a reloaded title scene finds
// the living one at creation and removes itself, so there is never a second.
class AdmobScript : public engine::Component {
 public:
  std::shared_ptr<engine::BannerView> viewBanner;
  std::shared_ptr<engine::InterstitialAd> viewInterstitial;
  std::shared_ptr<engine::RewardedAd> viewRewardedAd;
  bool boolIsGetRewarded = false;
  // The deployment settings file (ad-unit and test-device identifiers), under assets/.
  std::string SETTINGS = engine::kAdsSettingsAsset;

  static constexpr int kMaxExtraLives = 99;

  static void describe(engine::Describe<AdmobScript>& d);
  void awake() override;
  void start() override;
  void onDestroy() override;

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedAd();
  void GetReward();
  bool HasReward() const;
  // The screen a house ad's button asked for ("camera", "web"), once: the menu opens it.
  std::string takeOpens() { return std::exchange(m_opens, {}); }
  void HideBanner(bool boolIsHide);
  bool IsInterstitialLoaded() const;
  void ShowInterstitial();
  bool hasBanner() const { return viewBanner != nullptr; }

  // The client calls these, on the main thread.
  void HandleAdLoaded(engine::Ad& sender, const engine::AdArgs& args);
  void HandleAdFailedToLoad(engine::Ad& sender, const engine::AdFailure& args);
  void HandleAdOpened(engine::Ad& sender, const engine::AdArgs& args);
  void HandleAdClosed(engine::Ad& sender, const engine::AdArgs& args);
  void HandleAdLeftApplication(engine::Ad& sender, const engine::AdArgs& args);
  void HandleInterstitialLoaded(engine::Ad& sender, const engine::AdArgs& args);
  void HandleInterstitialFailedToLoad(engine::Ad& sender, const engine::AdFailure& args);
  void HandleInterstitialOpened(engine::Ad& sender, const engine::AdArgs& args);
  void HandleInterstitialClosed(engine::Ad& sender, const engine::AdArgs& args);
  void HandleInterstitialLeftApplication(engine::Ad& sender, const engine::AdArgs& args);
  void HandleRewardedAdLoaded(engine::Ad& sender, const engine::AdArgs& args);
  void HandleRewardedAdFailedToLoad(engine::Ad& sender, const engine::AdFailure& args);
  void HandleRewardedAdOpened(engine::Ad& sender, const engine::AdArgs& args);
  void HandleRewardedAdClosed(engine::Ad& sender, const engine::AdArgs& args);
  void HandleRewardedAdUserEarnedReward(engine::Ad& sender, const engine::AdReward& args);
  void HandleRewardedAdFailedToShow(engine::Ad& sender, const engine::AdFailure& args);

  // The ad kinds whose identifiers passed their check (read on first use).
  const engine::CheckedAdIdentifiers& identifiers();
  // "1", "2.9": the shortest decimal that reads back as the same double.
  static std::string decimal(double amount);

 private:
  engine::AdRequest createRequest();
  void subscribeBanner();
  void unsubscribeBanner();
  void subscribeInterstitial();
  void unsubscribeInterstitial();
  void subscribeRewardedAd();
  void unsubscribeRewardedAd();
  void log(std::string line);
  // The trace shows each slot as "none", "not loaded" or "loaded" (a banner as "none" or
  // "created": it has no loaded test).
  std::string bannerState() const;
  std::string interstitialState() const;
  std::string rewardedState() const;
  void ignoreState(std::string) {}

  bool m_settingsRead = false;
  bool m_duplicate = false;
  engine::AdsSettings m_settings;
  engine::CheckedAdIdentifiers m_ids;
  std::string m_opens;
};

}  // namespace peekshot::game
