#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

// What an ad request carries: the devices that must only ever get test ads, and the
// keywords that target it.
struct AdRequest {
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addTestDevice(std::string id) {
    m_request.testDevices.push_back(std::move(id));
    return *this;
  }
  AdRequestBuilder& addKeyword(std::string keyword) {
    m_request.keywords.push_back(std::move(keyword));
    return *this;
  }
  AdRequest build() const { return m_request; }

 private:
  AdRequest m_request;
};

// A banner's size in the design area's units (the standard banner is 320 by 50).
struct AdSize {
  int width = 320;
  int height = 50;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};
inline constexpr AdSize kStandardBanner{320, 50};

enum class AdPosition { Top, Bottom };
enum class AdKind { Banner, Interstitial, Rewarded };

// Arguments of the events: none, a failure text, a reward.
struct AdArgs {
  // A house ad's button opens a screen of the game itself ("camera", "web", "share"):
  // which one, with its left-application event. Empty for every other event and ad.
  std::string opens;
};
struct AdFailure {
  std::string message;
};
struct AdReward {
  std::string type;
  double amount = 0;
};

class Ad;

// One event of an ad. Main thread only: handlers subscribe and unsubscribe there, and a
// client raises the event there too; a client whose news arrives on a thread of its own
// hands it to the main thread first (MainThreadQueue). A subscriber is named by an owner
// key (the component), so it can take its handler off again.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(Ad& sender, const Args& args)>;

  void subscribe(const void* owner, Handler handler) {
    m_handlers.push_back({m_next++, owner, std::move(handler)});
  }
  // Takes off every handler of `owner`; unknown owners are ignored.
  void unsubscribe(const void* owner) {
    std::erase_if(m_handlers, [owner](const Entry& e) { return e.owner == owner; });
  }
  size_t subscriberCount() const { return m_handlers.size(); }
  bool hasSubscriber(const void* owner) const {
    for (const Entry& e : m_handlers)
      if (e.owner == owner) return true;
    return false;
  }
  // Runs the handlers subscribed now, oldest first. A handler may unsubscribe others (or
  // itself) and drop its ad: one taken off by an earlier handler does not run, and the
  // caller keeps the sender alive for the length of the call.
  void raise(Ad& sender, const Args& args) {
    std::vector<uint64_t> ids;
    for (const Entry& e : m_handlers) ids.push_back(e.id);
    for (uint64_t id : ids) {
      Handler handler;
      for (const Entry& e : m_handlers)
        if (e.id == id) handler = e.handler;
      if (handler) handler(sender, args);
    }
  }

 private:
  struct Entry {
    uint64_t id;
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> m_handlers;
  uint64_t m_next = 1;
};

// An ad made by a client for one ad-unit identifier, with the events every kind raises.
// Every call comes on the main thread.
class Ad {
 public:
  explicit Ad(std::string unitId) : m_unitId(std::move(unitId)) {}
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;
  virtual AdKind kind() const = 0;
  const std::string& unitId() const { return m_unitId; }

  AdEvent<AdArgs> adLoaded;
  AdEvent<AdFailure> adFailedToLoad;
  AdEvent<AdArgs> adOpening;
  AdEvent<AdArgs> adClosed;
  // Starts loading; loaded or failed-to-load follows later.
  virtual void loadAd(const AdRequest& request) = 0;

 private:
  std::string m_unitId;
};

// A banner, shown (once loaded) at its position until hidden or destroyed.
class BannerView : public Ad {
 public:
  using Ad::Ad;
  AdKind kind() const override { return AdKind::Banner; }
  AdEvent<AdArgs> adLeftApplication;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Takes it off the screen for good; it raises no more events.
  virtual void destroy() = 0;
};

// An ad that covers the screen once, when the app asks.
class FullScreenAd : public Ad {
 public:
  using Ad::Ad;
  // Loaded and not shown yet.
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
};

// A full-screen ad shown once, when the app asks.
class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  AdKind kind() const override { return AdKind::Interstitial; }
  AdEvent<AdArgs> adLeftApplication;
  virtual void destroy() = 0;
};

// A full-screen ad that grants a reward once it has been watched. Shown while not loaded
// (or while another full-screen ad is up), failed-to-show follows.
class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  AdKind kind() const override { return AdKind::Rewarded; }
  AdEvent<AdReward> userEarnedReward;
  AdEvent<AdFailure> adFailedToShow;
};

// A mobile advertising client: makes banner, interstitial and rewarded ads. Its news
// (loads, showings, rewards) may come on threads of its own; every event reaches the
// handlers on the main thread, handed over through the main-thread queue.
class AdsClient {
 public:
  virtual ~AdsClient() = default;
  // Initialises once; `done` runs on the main thread when the client is ready. Ads may be
  // made and loaded before that: they wait for it.
  virtual void initialize(std::function<void()> done) = 0;
  // False when no ad can ever load (the null client, ads switched off).
  virtual bool enabled() const = 0;
  // Never null.
  virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                                   AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) = 0;
  virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) = 0;
  // While a full-screen ad is up and its close button shows: where that button lies on a
  // screen of `width` x `height` pixels, in the input's pointer coordinates (origin at the
  // bottom left). Nothing otherwise, and for clients whose ads are not drawn by the game.
  virtual std::optional<Rect> closeButtonOnScreen(int width, int height) const {
    (void)width;
    (void)height;
    return std::nullopt;
  }
};

// Never loads an ad and raises no event; initialising completes at once.
class NullAdsClient : public AdsClient {
 public:
  void initialize(std::function<void()> done) override {
    if (done) done();
  }
  bool enabled() const override { return false; }
  std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize, AdPosition) override {
    return std::make_shared<NullBanner>(unitId);
  }
  std::shared_ptr<InterstitialAd> createInterstitial(const std::string& unitId) override {
    return std::make_shared<NullInterstitial>(unitId);
  }
  std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unitId) override {
    return std::make_shared<NullRewarded>(unitId);
  }

 private:
  struct NullBanner : BannerView {
    using BannerView::BannerView;
    void loadAd(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    void destroy() override {}
  };
  struct NullInterstitial : InterstitialAd {
    using InterstitialAd::InterstitialAd;
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
    void destroy() override {}
  };
  struct NullRewarded : RewardedAd {
    using RewardedAd::RewardedAd;
    void loadAd(const AdRequest&) override {}
    bool isLoaded() const override { return false; }
    void show() override {}
  };
};

}  // namespace peekshot::engine
