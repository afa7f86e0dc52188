/*
 * Reads the ad settings from JSON text and decides which ad kinds may run. The path goes from
 * load, which bounds the file's size, to parse, which fills an AdsSettings field by field through
 * a Reader. Neither judges the form of an identifier: that is left to checkAdIdentifiers, which a
 * caller runs on the result. Trouble is reported as lines appended to the caller's `problems`, and
 * the value concerned keeps its default.
 */
#include "engine/services/ads_settings.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace peekshot::engine {

namespace {

// Settings are a few hundred bytes; anything far larger is not a settings file.
constexpr std::streamsize kMaxSettingsBytes = 64 * 1024;
// Caps every list read by Reader::texts, test devices as well as cards. A list of 33 entries is
// refused whole, not cut to 32.
constexpr size_t kMaxCards = 32;

// True for an empty view, so callers fix the length before they ask.
bool allDigits(std::string_view s, bool hex) {
  for (char c : s)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
              : std::isdigit(static_cast<unsigned char>(c))))
      return false;
  return true;
}

// Copies one JSON value at a time into a field that already holds its default. An absent key is
// silent; a bad value adds a problem line and leaves the field as it was.
class Reader {
 public:
  Reader(const std::string& file, std::vector<std::string>& problems)
      : m_file(file), m_problems(problems) {}

  void text(const nlohmann::json& obj, const char* key, const std::string& where,
            std::string& out) {
    if (!obj.contains(key)) return;
    if (!obj[key].is_string()) return problem(where + key + " is not a text");
    out = obj[key].get<std::string>();
  }
  void number(const nlohmann::json& obj, const char* key, double lo, double hi, double& out) {
    if (!obj.contains(key)) return;
    const auto& v = obj[key];
    // The type test must come first: get<double>() throws on a value such as a string. Both limits
    // are allowed values, so a fillRate of 0 or 1 passes.
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi)
      return problem(std::string("house.") + key + " is not a number from " + fmt(lo) + " to " +
                     fmt(hi));
    out = v.get<double>();
  }
  void texts(const nlohmann::json& obj, const char* key, const std::string& where,
             std::vector<std::string>& out) {
    if (!obj.contains(key)) return;
    const auto& v = obj[key];
    if (!v.is_array() || v.size() > kMaxCards) return problem(where + key + " is not a list");
    // Items gather in a list of their own, so one bad entry leaves `out` untouched instead of half
    // filled.
    std::vector<std::string> items;
    for (const auto& item : v) {
      if (!item.is_string()) return problem(where + key + " holds something other than text");
      items.push_back(item.get<std::string>());
    }
    out = std::move(items);
  }
  void problem(const std::string& what) { m_problems.push_back("ads: " + m_file + ": " + what); }

 private:
  static std::string fmt(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
  }
  // Both members are references: the file name and the problem list must outlive the reader.
  const std::string& m_file;
  std::vector<std::string>& m_problems;
};

// An identifier as a log line quotes it: a settings file is outside data, kept short.
std::string shown(const std::string& id) {
  // A well-formed ad-unit identifier has 38 characters, so only malformed ones are ever shortened.
  return id.size() <= 48 ? id : id.substr(0, 48) + "...";
}

}  // namespace

bool isAdUnitId(std::string_view id) {
  constexpr std::string_view prefix = "ca-app-pub-";
  // The exact length, 11 + 16 + 1 + 10 = 38, is tested first; it keeps the substr calls and
  // rest[16] below within range.
  if (id.size() != prefix.size() + 16 + 1 + 10 || id.substr(0, prefix.size()) != prefix)
    return false;
  std::string_view rest = id.substr(prefix.size());
  return allDigits(rest.substr(0, 16), false) && rest[16] == '/' &&
         allDigits(rest.substr(17), false);
}

std::string_view adUnitPublisher(std::string_view id) {
  // Skips the 11 characters of the prefix. The result points into the characters of `id` and is
  // valid only as long as they are.
  return isAdUnitId(id) ? id.substr(11, 16) : std::string_view();
}

bool isTestDeviceId(std::string_view id) {
  return id.size() == 32 && allDigits(id, true);
}

AdsSettings AdsSettings::load(const std::string& path, std::vector<std::string>& problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.push_back("ads: no settings file at '" + path + "'; every ad stays off");
    return {};
  }
  // Room for one byte over the limit tells a full file from an oversized one: 65536 bytes pass,
  // while a count of 65537 means there is too much. A shorter file ends the read early, and
  // gcount() still gives the bytes received.
  std::string text(static_cast<size_t>(kMaxSettingsBytes) + 1, '\0');
  in.read(text.data(), kMaxSettingsBytes + 1);
  text.resize(static_cast<size_t>(in.gcount()));
  if (static_cast<std::streamsize>(text.size()) > kMaxSettingsBytes) {
    problems.push_back("ads: '" + path + "' is larger than a settings file can be");
    return {};
  }
  return parse(text, path, problems);
}

AdsSettings AdsSettings::parse(std::string_view text, const std::string& fileName,
                               std::vector<std::string>& problems) {
  AdsSettings s;
  // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    problems.push_back("ads: " + fileName + " is not a JSON object; every ad stays off");
    return s;
  }
  Reader r(fileName, problems);
  if (root.contains("adUnits")) {
    const auto& units = root["adUnits"];
    if (!units.is_object()) {
      r.problem("adUnits is not an object");
    } else {
      r.text(units, "banner", "adUnits.", s.bannerUnit);
      r.text(units, "interstitial", "adUnits.", s.interstitialUnit);
      r.text(units, "rewarded", "adUnits.", s.rewardedUnit);
    }
  }
  r.texts(root, "testDevices", "", s.testDevices);
  if (root.contains("house")) {
    const auto& h = root["house"];
    if (!h.is_object()) {
      r.problem("house is not an object");
    } else {
      HouseAdsSettings& o = s.house;
      r.number(h, "loadDelaySeconds", 0, 600, o.loadDelaySeconds);
      r.number(h, "fillRate", 0, 1, o.fillRate);
      r.number(h, "rewardAmount", 0, 1e6, o.rewardAmount);
      r.text(h, "rewardType", "house.", o.rewardType);
      r.number(h, "closeDelaySeconds", 0, 600, o.closeDelaySeconds);
      r.number(h, "countdownSeconds", 0, 600, o.countdownSeconds);
      r.texts(h, "banners", "house.", o.banners);
      r.texts(h, "interstitials", "house.", o.interstitials);
      r.texts(h, "rewarded", "house.", o.rewarded);
    }
  }
  return s;
}

CheckedAdIdentifiers checkAdIdentifiers(const AdsSettings& settings,
                                        std::vector<std::string>& problems) {
  CheckedAdIdentifiers out;
  std::string_view publisher;
  // The first well-formed identifier, in the order of the calls below, sets the publisher the
  // later ones must match. If the banner's is malformed, the interstitial's sets it. An identifier
  // missing from the file is empty, fails the form and is reported too. `publisher` views a string
  // inside `settings`, which outlives this call.
  auto check = [&](const char* kind, const std::string& id, bool& on) {
    if (!isAdUnitId(id)) {
      problems.push_back(std::string("ads: the ") + kind + " ad-unit identifier '" + shown(id) +
                         "' is not of the form ca-app-pub-<16 digits>/<10 digits>; no " + kind +
                         " ads");
      return;
    }
    if (publisher.empty()) {
      publisher = adUnitPublisher(id);
    } else if (adUnitPublisher(id) != publisher) {
      problems.push_back(std::string("ads: the ") + kind + " ad-unit identifier '" + shown(id) +
                         "' names another publisher than the others; no " + kind + " ads");
      return;
    }
    on = true;
  };
  check("banner", settings.bannerUnit, out.banner);
  check("interstitial", settings.interstitialUnit, out.interstitial);
  check("rewarded", settings.rewardedUnit, out.rewarded);
  for (const std::string& device : settings.testDevices) {
    if (isTestDeviceId(device))
      out.testDevices.push_back(device);
    else
      problems.push_back("ads: the test-device identifier '" + shown(device) +
                         "' is not 32 hexadecimal digits; requests go without it");
  }
  return out;
}

}  // namespace peekshot::engine
