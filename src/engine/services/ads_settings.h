#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace peekshot::engine {

// Where the settings live under assets/.
inline constexpr const char* kAdsSettingsAsset = "ads/ads.json";

// How the desktop's house-ads client behaves: how long a load takes, how often it fills,
// what a reward is, how long a full-screen card holds, and the cards it serves (asset
// paths, taken in turn).
struct HouseAdsSettings {
  double loadDelaySeconds = 1.0;
  double fillRate = 1.0;  // 0 to 1: the share of loads that get an ad
  double rewardAmount = 1;
  std::string rewardType = "life";
  double closeDelaySeconds = 2.0;  // until the interstitial's close button appears
  double countdownSeconds = 5.0;   // the rewarded card's countdown before the reward
  std::vector<std::string> banners;
  std::vector<std::string> interstitials;
  std::vector<std::string> rewarded;
};

// The deployment data of the ads: one ad-unit identifier per kind, the test devices, and
// the house client's settings. Read from one JSON file under assets/.
struct AdsSettings {
  std::string bannerUnit;
  std::string interstitialUnit;
  std::string rewardedUnit;
  std::vector<std::string> testDevices;
  HouseAdsSettings house;

  // The file at `path`; what is missing keeps its default, and every problem (no file,
  // bad JSON, a value of the wrong type or out of range) adds one line to `problems`.
  static AdsSettings load(const std::string& path, std::vector<std::string>& problems);
  static AdsSettings parse(std::string_view text, const std::string& fileName,
                           std::vector<std::string>& problems);
};

// "ca-app-pub-", 16 decimal digits (the publisher), "/", 10 decimal digits.
bool isAdUnitId(std::string_view id);
// The 16 digits of the publisher, empty when `id` is not an ad-unit identifier.
std::string_view adUnitPublisher(std::string_view id);
// 32 hexadecimal digits, either case.
bool isTestDeviceId(std::string_view id);

// Which ad kinds may run, once the identifiers have been checked against their forms.
struct CheckedAdIdentifiers {
  bool banner = false;
  bool interstitial = false;
  bool rewarded = false;
  std::vector<std::string> testDevices;  // the well-formed ones, in order
};
// Checks each identifier: a malformed ad-unit identifier, or one naming another publisher
// than the first well-formed one, switches its kind off; a malformed test device is left
// out of requests. Each problem adds one line to `problems`.
CheckedAdIdentifiers checkAdIdentifiers(const AdsSettings& settings,
                                        std::vector<std::string>& problems);

}  // namespace peekshot::engine
