#pragma once

#include "platform/core/component.h"

namespace peekshot::game {

// The ad placements object. Until an advertising client is wired in, it holds no ads:
// every "is loaded" answers no, so each ad step of the game is skipped.
class AdmobScript : public platform::Component {
 public:
  void RequestBanner() {}
  void RequestInterstitial() {}
  void RequestRewardedAd() {}
  void GetReward() {}
  bool HasReward() const { return false; }
  void HideBanner(bool boolIsHide) { (void)boolIsHide; }
  bool IsInterstitialLoaded() const { return false; }
  void ShowInterstitial() {}
  bool hasBanner() const { return false; }
};

}  // namespace peekshot::game
