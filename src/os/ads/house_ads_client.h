#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ads_client.h"
#include "engine/services/ads_settings.h"

namespace peekshot::engine {
class AssetStore;
class Engine;
class Log;
class MainThreadQueue;
class WorkerPool;
struct ScriptedAdEvent;
}  // namespace peekshot::engine

namespace peekshot::os {

enum class HouseAdsMode {
  Serve,  // loads fill at the settings' fill rate
  Fail,   // every load fails with a message
};

// The desktop's advertising client. There is no ad network on a desktop, so it serves
// the game's own cards from the assets (take a photo, try the web image, share a
// result), and otherwise behaves as a network client does: loads finish after a delay
// on another thread (the run's workers), which hands each event to the main thread through
// the main-thread queue; a full-screen card holds the game beneath it (Engine::setHeld) and
// takes the input until it is closed.
//
// The banner is drawn over the top of the screen in the design area's scale; the
// interstitial is a full-screen card whose close button appears after a short delay;
// the rewarded card counts down, grants the reward, then shows its close button.
//
// Timing is counted on the client's own clock, the frame time of each frame (exactly
// 1/30 s in a headless run), so a run is repeatable frame for frame up to the moment a
// worker hands an event over (and fully, with inline workers).
class HouseAdsClient : public engine::AdsClient {
 public:
  // `mainThread`, `workers` and `assets` must outlive the client; `log` takes the client's
  // lines (main thread only).
  HouseAdsClient(engine::MainThreadQueue& mainThread, engine::WorkerPool& workers,
                 engine::AssetStore& assets, engine::Log& log, HouseAdsMode mode,
                 engine::HouseAdsSettings settings);
  ~HouseAdsClient() override;
  HouseAdsClient(const HouseAdsClient&) = delete;
  HouseAdsClient& operator=(const HouseAdsClient&) = delete;

  void initialize(std::function<void()> done) override;
  bool enabled() const override { return true; }
  std::shared_ptr<engine::BannerView> createBanner(const std::string& unitId, engine::AdSize size,
                                                   engine::AdPosition position) override;
  std::shared_ptr<engine::InterstitialAd> createInterstitial(const std::string& unitId) override;
  std::shared_ptr<engine::RewardedAd> createRewardedAd(const std::string& unitId) override;

  // Takes part in the engine's frames: a frame hook (the clock, the full-screen card's
  // input and countdown, the hold) and an end-of-frame hook that draws the banner and
  // the card over the finished frame. Call once, before any other end-of-frame hook that
  // should see the ads (screenshots).
  void attach(engine::Engine& engine);
  // The frame's work without an engine, for tests: advance the clock by `seconds`.
  void advance(double seconds);

  // Scripted input: raises `event` on the newest ad of its kind, from the workers. "loaded" and
  // "failed" also change the ad's state, as a finished load would.
  void deliverScripted(const engine::ScriptedAdEvent& event);

  // What the screen shows, for tests and the trace.
  bool fullScreenShowing() const;
  // Seconds left of the rewarded card's countdown (0 when none runs).
  double countdownLeft() const;
  bool closeButtonShown() const;
  std::optional<engine::Rect> closeButtonOnScreen(int width, int height) const override;
  // Closes the full-screen card as its close button does (when the button is shown).
  void pressClose();
  // The interstitial card's own button: leaves for the screen it advertises, closing it.
  void pressAction();
  int visibleBanners() const;
  // The words written on the banners and the card in the last frame drawn, each line as
  // it was drawn (in the player's language).
  const std::vector<std::string>& wordsDrawn() const;

  struct Core;

 private:
  void frame(engine::Engine& engine);
  void draw(engine::Engine& engine);

  std::shared_ptr<Core> m_core;
};

}  // namespace peekshot::os
