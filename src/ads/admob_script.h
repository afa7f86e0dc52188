#pragma once

#include <memory>
#include <string>

#include "platform/ads/ads_client.h"
#include "platform/ads/ads_settings.h"
#include "platform/core/component_type.h"

namespace peekshot::game {

// The one owner of advertising: at most one banner, one interstitial and one rewarded
// ad, every ad event logged, and the reward of extra lives ("COIN1UP"). Its object lives
// across scene changes; the game controller and the menu find it and decide when ads
// are requested, shown and hidden. A copy of the object in a reloaded title scene finds
// the living one at creation and removes itself, so there is never a second.
class AdmobScript : public platform::Component {
 public:
  std::shared_ptr<platform::BannerView> viewBanner;
  std::shared_ptr<platform::InterstitialAd> viewInterstitial;
  std::shared_ptr<platform::RewardedAd> viewRewardedAd;
  bool boolIsGetRewarded = false;
  // The deployment settings file (ad-unit and test-device identifiers), under assets/.
  std::string SETTINGS = platform::kAdsSettingsAsset;

  static constexpr int kMaxExtraLives = 99;

  static void describe(platform::Describe<AdmobScript>& d);
  void awake() override;
  void start() override;
  void onDestroy() override;

  void RequestBanner();
  void RequestInterstitial();
  void RequestRewardedAd();
  void GetReward();
  bool HasReward() const;
  void HideBanner(bool boolIsHide);
  bool IsInterstitialLoaded() const;
  void ShowInterstitial();
  bool hasBanner() const { return viewBanner != nullptr; }

  // The client calls these, on the main thread.
  void HandleAdLoaded(platform::Ad& sender, const platform::AdArgs& args);
  void HandleAdFailedToLoad(platform::Ad& sender, const platform::AdFailure& args);
  void HandleAdOpened(platform::Ad& sender, const platform::AdArgs& args);
  void HandleAdClosed(platform::Ad& sender, const platform::AdArgs& args);
  void HandleAdLeftApplication(platform::Ad& sender, const platform::AdArgs& args);
  void HandleInterstitialLoaded(platform::Ad& sender, const platform::AdArgs& args);
  void HandleInterstitialFailedToLoad(platform::Ad& sender, const platform::AdFailure& args);
  void HandleInterstitialOpened(platform::Ad& sender, const platform::AdArgs& args);
  void HandleInterstitialClosed(platform::Ad& sender, const platform::AdArgs& args);
  void HandleInterstitialLeftApplication(platform::Ad& sender, const platform::AdArgs& args);
  void HandleRewardedAdLoaded(platform::Ad& sender, const platform::AdArgs& args);
  void HandleRewardedAdFailedToLoad(platform::Ad& sender, const platform::AdFailure& args);
  void HandleRewardedAdOpened(platform::Ad& sender, const platform::AdArgs& args);
  void HandleRewardedAdClosed(platform::Ad& sender, const platform::AdArgs& args);
  void HandleRewardedAdUserEarnedReward(platform::Ad& sender, const platform::AdReward& args);
  void HandleRewardedAdFailedToShow(platform::Ad& sender, const platform::AdFailure& args);

  // The ad kinds whose identifiers passed their check (read on first use).
  const platform::CheckedAdIdentifiers& identifiers();
  // "1", "2.9": the shortest decimal that reads back as the same double.
  static std::string decimal(double amount);

 private:
  platform::AdRequest createRequest();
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
  platform::AdsSettings m_settings;
  platform::CheckedAdIdentifiers m_ids;
};

}  // namespace peekshot::game
