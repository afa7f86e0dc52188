/*
 * Feeds identifiers, settings structs and JSON text to the ad settings code and checks what each
 * step accepts, drops or reports. Two predicates judge the form of a single identifier;
 * checkAdIdentifiers() applies such rules to a whole AdsSettings. Parsing and checking both write
 * their complaints to a vector the caller passes in, so one list can gather the problems of a load
 * and of the check after it.
 */
#include "engine/services/ads_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace peekshot::engine {

namespace {

// One identifier with the verdict expected from each predicate. The forms exclude one another: no
// row expects both, and a row with two false values belongs to neither.
struct IdCase {
  const char* id;
  bool unit;
  bool device;
};

TEST(AdsSettingsTest, IdentifiersAreCheckedAgainstTheirForms) {
  const IdCase cases[] = {
      {"ca-app-pub-4821093756120384/7316250948", true, false},
      {"ca-app-pub-482109375612038/7316250948", false, false},   // 15 publisher digits
      {"ca-app-pub-4821093756120384/731625094", false, false},   // 9 unit digits
      {"ca-app-pub-4821093756120384~7316250948", false, false},  // the app's id, not a unit
      {"ca-app-pub-48210937561203a4/7316250948", false, false},  // a letter
      {"CA-APP-PUB-4821093756120384/7316250948", false, false},  // prefix in upper case
      {"3FB75C1CD823D25524D2D01958285B8A", false, true},
      {"9cbb189c6071087b18be0ee81e694c48", false, true},
      {"9c4e1a7b2d5f8e3061b9c7a4d2e5f80", false, false},   // 31 digits
      {"9c4e1a7b2d5f8e3061b9c7a4d2e5f8g1", false, false},  // not hexadecimal
      {"", false, false},
  };
  for (const IdCase& c : cases) {
    EXPECT_EQ(isAdUnitId(c.id), c.unit) << c.id;
    EXPECT_EQ(isTestDeviceId(c.id), c.device) << c.id;
  }
}

TEST(AdsSettingsTest, AMalformedIdentifierIsOneLineAndSwitchesOnlyItsKindOff) {
  AdsSettings s;
  // Nine digits after the slash where the form needs ten, so the banner alone is malformed here.
  s.bannerUnit = "ca-app-pub-4821093756120384/731625094";
  s.interstitialUnit = "ca-app-pub-4821093756120384/2059137486";
  // Well formed by itself; it fails because its publisher digits differ from the 4821093756120384
  // of the other two units.
  s.rewardedUnit = "ca-app-pub-1111111111111111/5864021379";  // another publisher
  s.testDevices = {"3FB75C1CD823D25524D2D01958285B8A", "nope", "9cbb189c6071087b18be0ee81e694c48"};
  std::vector<std::string> problems;
  CheckedAdIdentifiers ids = checkAdIdentifiers(s, problems);
  EXPECT_FALSE(ids.banner);
  EXPECT_TRUE(ids.interstitial);
  EXPECT_FALSE(ids.rewarded);
  // The bad device is dropped and the good ones keep their order and their letter case.
  EXPECT_EQ(ids.testDevices, (std::vector<std::string>{"3FB75C1CD823D25524D2D01958285B8A",
                                                       "9cbb189c6071087b18be0ee81e694c48"}));
  // An assertion rather than an expectation, because the lines below index the vector. Problems
  // come in the order banner, rewarded unit, test device.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("banner"), std::string::npos);
  EXPECT_NE(problems[1].find("another publisher"), std::string::npos);
  EXPECT_NE(problems[2].find("'nope'"), std::string::npos);
}

TEST(AdsSettingsTest, TheShippedSettingsPassTheirChecks) {
  std::vector<std::string> problems;
  AdsSettings s =
      AdsSettings::load(std::string(PEEKSHOT_SOURCE_ASSETS) + "/ads/ads.json", problems);
  // The same vector goes to load() and to the check, so a complaint from either one fails the
  // test.
  CheckedAdIdentifiers ids = checkAdIdentifiers(s, problems);
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty vector.
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(ids.banner && ids.interstitial && ids.rewarded);
  EXPECT_EQ(ids.testDevices.size(), 3u);
  EXPECT_FALSE(s.house.banners.empty());
  EXPECT_FALSE(s.house.rewarded.empty());
}

TEST(AdsSettingsTest, BadValuesAreReportedAndKeepTheirDefaults) {
  struct Case {
    const char* text;
    const char* problem;
  };
  // Each text holds a single fault, from the top level down to a list element, and the expected
  // problem names the path of the faulty key.
  const Case cases[] = {
      {"[1, 2]", "is not a JSON object"},
      {"{\"adUnits\": 3}", "adUnits is not an object"},
      {"{\"adUnits\": {\"banner\": 7}}", "adUnits.banner is not a text"},
      {"{\"testDevices\": \"A\"}", "testDevices is not a list"},
      {"{\"house\": {\"fillRate\": 1.5}}", "house.fillRate is not a number from 0 to 1"},
      {"{\"house\": {\"loadDelaySeconds\": \"soon\"}}", "house.loadDelaySeconds is not a number"},
      {"{\"house\": {\"banners\": [1]}}", "house.banners holds something other than text"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    AdsSettings s = AdsSettings::parse(c.text, "ads.json", problems);
    ASSERT_EQ(problems.size(), 1u) << c.text;
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    // Both defaults are checked for every row, so a fault elsewhere in the text must leave them
    // alone too.
    EXPECT_EQ(s.house.fillRate, 1.0);
    EXPECT_EQ(s.house.loadDelaySeconds, 1.0);
  }
}

}  // namespace
}  // namespace peekshot::engine
