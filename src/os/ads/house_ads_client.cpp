#include "os/ads/house_ads_client.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <type_traits>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/services/service_script.h"
#include "engine/services/services.h"
#include "engine/services/text_rasterizer.h"
#include "engine/services/translator.h"
#include "engine/ui/focus_navigator.h"
#include "engine/ui/text_look.h"
#include "os/ads/house_ad_words.h"
#include "os/ads/house_ads_timer.h"
#include "os/text/ttf_text_rasterizer.h"

namespace peekshot::os {

using namespace engine;

namespace {

constexpr const char* kNoFill = "No fill";
constexpr const char* kFailEveryLoad = "Network error: this client fails every load";
constexpr const char* kNoUnit = "Invalid request: no ad-unit identifier";
constexpr const char* kNotReady = "The ad is not ready to be shown";
constexpr const char* kAnotherShowing = "Another full-screen ad is being shown";
constexpr const char* kScriptedFailure = "Scripted failure";
constexpr const char* kCloseSprite = "ads/ad_close.png";
constexpr const char* kFont = "fonts/DejaVuSans-Bold.ttf";
// The close button: a square in the card's top-right corner, in design units.
constexpr float kCloseSize = 72;
constexpr float kCloseMargin = 20;
// The button each interstitial card has drawn near its foot, in design units from the
// card's top-left ("OPEN THE CAMERA", ...).
constexpr Rect kActionRect{110, 790, 420, 90};

// What a house card's button opens in the game: the card advertises it.
std::string opensFor(const std::string& card) {
  if (card.find("photo") != std::string::npos) return "camera";
  if (card.find("web") != std::string::npos) return "web";
  if (card.find("share") != std::string::npos) return "share";
  return "";
}
// The countdown label, top-left of the rewarded card, in design units.
constexpr float kLabelWidth = 380;
constexpr float kLabelHeight = 64;
constexpr int kLabelFontSize = 28;
// Rendered labels kept; the countdown needs a handful.
constexpr size_t kMaxCachedLabels = 16;
// Rendered words of the pictures kept: a card and a banner have a dozen between them.
constexpr size_t kMaxCachedWords = 32;
// The foot of a label's fill, as the pictures' labels pale towards it.
constexpr Color kLabelFoot{0.925f, 0.945f, 1, 1};

// What decides a load's outcome; it lives on the workers' side: one job at a time uses it
// (the fill draw is one sequence), and it outlives the client while a job still runs.
struct Decider {
  HouseAdsMode mode;
  double fillRate;
  std::mt19937 rng{20261224};

  std::pair<bool, std::string> decide(bool hasUnit) {
    if (!hasUnit) return {false, kNoUnit};
    if (mode == HouseAdsMode::Fail) return {false, kFailEveryLoad};
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    if (fillRate >= 1.0 || draw(rng) < fillRate) return {true, ""};
    return {false, kNoFill};
  }
};

enum class LoadState { None, Loading, Loaded, Failed, Shown };

// What each house ad keeps; main thread only.
struct Slot {
  LoadState state = LoadState::None;
  uint64_t serial = 0;  // of the newest load: an older one finishing is ignored
  std::string card;
  bool destroyed = false;
};

class HouseBanner;
class HouseInterstitial;
class HouseRewarded;

}  // namespace

struct HouseAdsClient::Core {
  Core(MainThreadQueue& q, WorkerPool& w, AssetStore& a, Log& l, HouseAdsMode m, HouseAdsSettings s)
      : queue(q),
        assets(a),
        log(l),
        mode(m),
        settings(std::move(s)),
        decider(std::make_shared<Decider>(Decider{m, settings.fillRate})),
        worker(w) {}

  // Hands `onMain` to the workers, which post it to the main thread `delay` seconds later;
  // it runs there only if the ad still exists then.
  template <class T>
  void deliver(const std::shared_ptr<T>& ad, double delay, std::function<void(T&)> onMain) {
    std::weak_ptr<T> weak = ad;
    MainThreadQueue* q = &queue;
    worker.after(delay, [q, weak, onMain = std::move(onMain)] {
      q->post([weak, onMain] {
        if (auto a = weak.lock()) onMain(*a);
      });
    });
  }
  // The same, keeping the ad alive until the event has run (a closed ad the app has
  // already dropped still reports its closing).
  template <class T>
  void deliverHolding(std::shared_ptr<T> ad, std::function<void(T&)> onMain) {
    MainThreadQueue* q = &queue;
    worker.after(0, [q, ad = std::move(ad), onMain = std::move(onMain)] {
      q->post([ad, onMain] { onMain(*ad); });
    });
  }

  std::string nextCard(AdKind kind) {
    const std::vector<std::string>& cards = kind == AdKind::Banner         ? settings.banners
                                            : kind == AdKind::Interstitial ? settings.interstitials
                                                                           : settings.rewarded;
    if (cards.empty()) return "";
    size_t& n = nextCards[static_cast<int>(kind)];
    return cards[n++ % cards.size()];
  }

  Texture* picture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = pictures.find(path);
    if (it == pictures.end()) {
      std::string error;
      TextureRef t = assets.texture(path, &error);
      if (!t) log.line("ads: cannot show the card '" + path + "': " + error);
      it = pictures.emplace(path, t).first;
    }
    return it->second.get();
  }
  Texture* label(const std::string& text, int pixelSize) {
    std::string key = std::to_string(pixelSize) + ":" + text;
    auto it = labels.find(key);
    if (it == labels.end()) {
      if (labels.size() >= kMaxCachedLabels) labels.clear();
      std::string font = assets.font(kFont);
      TextureRef t = font.empty() ? nullptr
                                  : TtfTextRasterizer().render(font, pixelSize, text,
                                                               HorizontalAlign::Center, 0);
      it = labels.emplace(key, t).first;
    }
    return it->second.get();
  }

  // One line of a picture's word, in the player's language, at `scale` pixels per design
  // unit; null when nothing can be drawn.
  Texture* word(Engine& engine, const HouseAdWord& w, const std::string& line, float scale) {
    int pixelSize = std::max(1, static_cast<int>(std::lround(w.fontSize * scale)));
    int roomW = std::max(1, static_cast<int>(std::lround(w.width * scale)));
    float roomUnits = w.lineGap > 0 ? w.lineGap : w.height;
    int roomH = std::max(1, static_cast<int>(std::lround(roomUnits * scale)));
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(&w)) + ":" +
                      std::to_string(pixelSize) + ":" + std::to_string(roomW) + ":" + line;
    auto it = words.find(key);
    if (it == words.end()) {
      if (words.size() >= kMaxCachedWords) words.clear();
      std::string font = assets.font(kFont);
      TextLook look{w.color,           w.ramp ? kLabelFoot : Color{},
                    w.outline * scale, TextLook{}.outlineColor,
                    w.shadow * scale,  w.shadowColor};
      TextureRef t = font.empty()
                         ? nullptr
                         : renderFitted(engine.services().text(), font, pixelSize, pixelSize / 3,
                                        line, HorizontalAlign::Center, false, roomW, roomH, look)
                               .texture;
      it = words.emplace(key, t).first;
    }
    return it->second.get();
  }
  // Writes the words of `picture` over it, drawn at `r` (backend pixels), `designWidth`
  // units across; the texts as drawn are kept for tests.
  void drawWords(Engine& engine, RenderBackend& b, const std::string& picture, Rect r,
                 float designWidth) {
    float scale = r.w / designWidth;
    for (const HouseAdWord& w : houseAdWords(picture)) {
      std::string text = engine.services().translator().translate(w.text);
      std::vector<std::string> lines;
      if (w.lineGap > 0) {
        size_t start = 0;
        for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
          lines.push_back(text.substr(start, end - start));
        lines.push_back(text.substr(start));
      } else {
        std::replace(text.begin(), text.end(), '\n', ' ');
        lines.push_back(text);
      }
      for (size_t i = 0; i < lines.size(); ++i) {
        shownWords.push_back(lines[i]);
        Texture* t = word(engine, w, lines[i], scale);
        if (!t) continue;
        float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
        float cx = r.x + w.centreX * scale;
        float cy = r.y + (w.centreY + static_cast<float>(i) * w.lineGap) * scale;
        float x = std::round(cx - tw / 2), y = std::round(cy - th / 2);
        b.draw({t, {0, 0, t->width(), t->height()}, {x, y}, {x + tw, y}, {x, y + th}});
      }
    }
  }

  struct Showing {
    std::shared_ptr<Ad> ad;  // on screen, even if the app has dropped it
    AdKind kind = AdKind::Interstitial;
    std::string card;
    double start = 0;
    bool rewardGiven = false;
    bool armed = false;        // the pointer went down on the close button
    bool actionArmed = false;  // ... on the card's own button
  };
  double elapsed() const { return showing ? clock - showing->start : 0; }
  bool closable() const {
    if (!showing) return false;
    if (showing->kind == AdKind::Rewarded) return showing->rewardGiven;
    return elapsed() >= settings.closeDelaySeconds;
  }

  MainThreadQueue& queue;
  AssetStore& assets;
  Log& log;
  HouseAdsMode mode;
  HouseAdsSettings settings;
  double clock = 0;
  std::shared_ptr<Decider> decider;  // the workers' side
  size_t nextCards[3] = {};
  std::vector<std::weak_ptr<HouseBanner>> banners;
  std::weak_ptr<HouseInterstitial> newestInterstitial;
  std::weak_ptr<HouseRewarded> newestRewarded;
  std::optional<Showing> showing;
  bool held = false;
  std::map<std::string, TextureRef> pictures;
  std::map<std::string, TextureRef> labels;
  std::map<std::string, TextureRef> words;
  std::vector<std::string> shownWords;  // of the last frame drawn
  HouseAdsTimer worker;
};

namespace {

using Core = HouseAdsClient::Core;

template <class T>
void finishLoad(T& ad, uint64_t serial, bool filled, const std::string& message) {
  if (ad.slot.destroyed || serial != ad.slot.serial) return;
  if (filled) {
    auto core = ad.core.lock();
    ad.slot.state = LoadState::Loaded;
    ad.slot.card = core ? core->nextCard(ad.kind()) : "";
    ad.adLoaded.raise(ad, {});
  } else {
    ad.slot.state = LoadState::Failed;
    ad.adFailedToLoad.raise(ad, {message});
  }
}

template <class T>
void startLoad(T& ad) {
  auto core = ad.core.lock();
  if (!core || ad.slot.destroyed) return;
  uint64_t serial = ++ad.slot.serial;
  ad.slot.state = LoadState::Loading;
  Core* c = core.get();
  std::weak_ptr<T> self = ad.weak_from_this();
  bool hasUnit = !ad.unitId().empty();
  MainThreadQueue* q = &c->queue;
  c->worker.after(c->settings.loadDelaySeconds, [decider = c->decider, q, self, serial, hasUnit] {
    // Named copies, not a structured binding: a lambda may not capture a binding in C++20.
    auto decision = decider->decide(hasUnit);
    bool filled = decision.first;
    std::string message = std::move(decision.second);
    q->post([self, serial, filled, message] {
      if (auto a = self.lock()) finishLoad(*a, serial, filled, message);
    });
  });
}

class HouseBanner : public BannerView, public std::enable_shared_from_this<HouseBanner> {
 public:
  HouseBanner(std::weak_ptr<Core> c, const std::string& unit, AdSize s, AdPosition p)
      : BannerView(unit), core(std::move(c)), size(s), position(p) {}
  void loadAd(const AdRequest&) override { startLoad(*this); }
  void show() override { visible = true; }
  void hide() override { visible = false; }
  void destroy() override { slot.destroyed = true; }
  bool onScreen() const { return !slot.destroyed && visible && slot.state == LoadState::Loaded; }

  std::weak_ptr<Core> core;
  Slot slot;
  AdSize size;
  AdPosition position;
  bool visible = true;  // a banner shows itself once loaded until it is hidden
};

// Shows a full-screen ad if it is loaded and nothing else covers the screen.
template <class T>
bool beginShowing(T& ad) {
  auto core = ad.core.lock();
  if (!core || ad.slot.destroyed || ad.slot.state != LoadState::Loaded || core->showing)
    return false;
  ad.slot.state = LoadState::Shown;
  core->showing = Core::Showing{ad.shared_from_this(), ad.kind(), ad.slot.card, core->clock};
  core->template deliver<T>(ad.shared_from_this(), 0, [](T& a) {
    if (!a.slot.destroyed) a.adOpening.raise(a, {});
  });
  return true;
}

class HouseInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<HouseInterstitial> {
 public:
  HouseInterstitial(std::weak_ptr<Core> c, const std::string& unit)
      : InterstitialAd(unit), core(std::move(c)) {}
  void loadAd(const AdRequest&) override { startLoad(*this); }
  bool isLoaded() const override { return !slot.destroyed && slot.state == LoadState::Loaded; }
  void show() override { beginShowing(*this); }
  void destroy() override {
    slot.destroyed = true;
    auto c = core.lock();
    if (c && c->showing && c->showing->ad.get() == this) c->showing.reset();
  }

  std::weak_ptr<Core> core;
  Slot slot;
};

class HouseRewarded : public RewardedAd, public std::enable_shared_from_this<HouseRewarded> {
 public:
  HouseRewarded(std::weak_ptr<Core> c, const std::string& unit)
      : RewardedAd(unit), core(std::move(c)) {}
  void loadAd(const AdRequest&) override { startLoad(*this); }
  bool isLoaded() const override { return slot.state == LoadState::Loaded; }
  void show() override {
    auto c = core.lock();
    if (!c || beginShowing(*this)) return;
    std::string why = slot.state == LoadState::Loaded ? kAnotherShowing : kNotReady;
    c->deliver<HouseRewarded>(shared_from_this(), 0,
                              [why](HouseRewarded& a) { a.adFailedToShow.raise(a, {why}); });
  }

  std::weak_ptr<Core> core;
  Slot slot;
};

// Scripted events: each ad kind has the events its interface lists.
template <class T>
void raiseScripted(T& ad, const ScriptedAdEvent& e, const HouseAdsSettings& settings, Log& log) {
  if (ad.slot.destroyed) return;
  const std::string& ev = e.event;
  if (ev == "loaded") return finishLoad(ad, ad.slot.serial, true, "");
  if (ev == "failed")
    return finishLoad(ad, ad.slot.serial, false, e.message.empty() ? kScriptedFailure : e.message);
  if (ev == "opened") return ad.adOpening.raise(ad, {});
  if (ev == "closed") return ad.adClosed.raise(ad, {});
  if constexpr (std::is_same_v<T, HouseRewarded>) {
    if (ev == "reward") return ad.userEarnedReward.raise(ad, {settings.rewardType, e.amount});
    if (ev == "failedToShow")
      return ad.adFailedToShow.raise(ad, {e.message.empty() ? kScriptedFailure : e.message});
  } else {
    if (ev == "left") return ad.adLeftApplication.raise(ad, {});
  }
  log.line("ads: a " + e.ad + " ad has no \"" + ev + "\" event");
}

}  // namespace

HouseAdsClient::HouseAdsClient(MainThreadQueue& mainThread, WorkerPool& workers, AssetStore& assets,
                               Log& log, HouseAdsMode mode, HouseAdsSettings settings)
    : m_core(std::make_shared<Core>(mainThread, workers, assets, log, mode, std::move(settings))) {}

HouseAdsClient::~HouseAdsClient() = default;

void HouseAdsClient::initialize(std::function<void()> done) {
  if (!done) return;
  MainThreadQueue* q = &m_core->queue;
  m_core->worker.after(0, [q, done] { q->post(done); });
}

std::shared_ptr<BannerView> HouseAdsClient::createBanner(const std::string& unitId, AdSize size,
                                                         AdPosition position) {
  auto ad = std::make_shared<HouseBanner>(m_core, unitId, size, position);
  std::erase_if(m_core->banners, [](const auto& w) { return w.expired(); });
  m_core->banners.push_back(ad);
  return ad;
}

std::shared_ptr<InterstitialAd> HouseAdsClient::createInterstitial(const std::string& unitId) {
  auto ad = std::make_shared<HouseInterstitial>(m_core, unitId);
  m_core->newestInterstitial = ad;
  return ad;
}

std::shared_ptr<RewardedAd> HouseAdsClient::createRewardedAd(const std::string& unitId) {
  auto ad = std::make_shared<HouseRewarded>(m_core, unitId);
  m_core->newestRewarded = ad;
  return ad;
}

void HouseAdsClient::attach(Engine& engine) {
  engine.addFrameHook([this, &engine] { frame(engine); });
  engine.addEndOfFrameHook([this, &engine] { draw(engine); });
}

void HouseAdsClient::advance(double seconds) {
  Core& c = *m_core;
  c.clock += seconds;
  c.worker.setNow(c.clock);
  if (!c.showing || c.showing->kind != AdKind::Rewarded || c.showing->rewardGiven) return;
  if (c.elapsed() + 1e-9 < c.settings.countdownSeconds) return;
  c.showing->rewardGiven = true;
  auto ad = std::static_pointer_cast<HouseRewarded>(c.showing->ad);
  AdReward reward{c.settings.rewardType, c.settings.rewardAmount};
  c.deliver<HouseRewarded>(ad, 0,
                           [reward](HouseRewarded& a) { a.userEarnedReward.raise(a, reward); });
}

namespace {

// Where the full-screen card and its close button lie, in viewport pixels from the top
// left: the design area, fitted to the width and centred.
struct CardLayout {
  Rect card;
  Rect close;
  Rect action;  // the button drawn on the interstitial cards
  Rect label;
  float ppu = 1;
};
CardLayout layout(Engine::Screen s) {
  CardLayout l;
  l.ppu = static_cast<float>(s.width) / 640.f;
  float w = static_cast<float>(s.width), top = (static_cast<float>(s.height) - 1.5f * w) / 2;
  l.card = {0, top, w, 1.5f * w};
  float side = kCloseSize * l.ppu, margin = kCloseMargin * l.ppu;
  l.close = {w - margin - side, top + margin, side, side};
  l.action = {kActionRect.x * l.ppu, top + kActionRect.y * l.ppu, kActionRect.w * l.ppu,
              kActionRect.h * l.ppu};
  l.label = {margin, top + margin, kLabelWidth * l.ppu, kLabelHeight * l.ppu};
  return l;
}

}  // namespace

void HouseAdsClient::frame(Engine& engine) {
  Core& c = *m_core;
  // The first frame has no time behind it.
  advance(engine.time().frame > 1 ? engine.time().deltaTime : 0.0);
  if (c.showing) {
    Input& in = engine.input();
    Engine::Screen s = engine.screen();
    CardLayout l = layout(s);
    Vec2 p = in.pointerPosition();
    Vec2 fromTop{p.x, static_cast<float>(s.height) - p.y};
    bool over = l.close.contains(fromTop);
    bool overAction = c.showing->kind == AdKind::Interstitial && l.action.contains(fromTop) &&
                      !opensFor(c.showing->card).empty();
    if (in.pointerWentDown()) {
      c.showing->armed = over && c.closable();
      c.showing->actionArmed = overAction;
    }
    if (in.pointerWentUp()) {
      bool tapped = c.showing->armed && over;
      bool acted = c.showing->actionArmed && overAction;
      c.showing->armed = c.showing->actionArmed = false;
      if (tapped) pressClose();
      if (acted) pressAction();
    }
    // The back key, or a press of the close button by key or pad, once it shows. The key
    // is taken either way: the frame that closes the card runs the game again, and the
    // press must not reach the scene behind (Back would quit the title).
    bool back = in.keyWentDown(Key::Back);
    bool confirm = in.keyWentDown(Key::Enter) || in.keyWentDown(Key::Space) ||
                   in.padWentDown(PadButton::South);
    if (c.showing && (back || confirm)) {
      pressClose();
      in.consumeKey(Key::Back);
      in.consumeKey(Key::Enter);
      in.consumeKey(Key::Space);
    }
  }
  // The mixer is paused every held frame: the window loop resumes it when the window
  // regains focus, and the card must stay silent under it all the same.
  bool hold = c.showing.has_value();
  if (hold || c.held) engine.audio().setPaused(hold);
  c.held = hold;
  engine.setHeld(hold);
}

void HouseAdsClient::pressClose() {
  Core& c = *m_core;
  if (!c.closable()) return;
  Core::Showing shown = std::move(*c.showing);
  c.showing.reset();
  if (shown.kind == AdKind::Interstitial) {
    c.deliverHolding<HouseInterstitial>(std::static_pointer_cast<HouseInterstitial>(shown.ad),
                                        [](HouseInterstitial& a) {
                                          if (!a.slot.destroyed) a.adClosed.raise(a, {});
                                        });
  } else {
    c.deliverHolding<HouseRewarded>(std::static_pointer_cast<HouseRewarded>(shown.ad),
                                    [](HouseRewarded& a) { a.adClosed.raise(a, {}); });
  }
}

void HouseAdsClient::pressAction() {
  Core& c = *m_core;
  if (!c.showing || c.showing->kind != AdKind::Interstitial) return;
  Core::Showing shown = std::move(*c.showing);
  c.showing.reset();
  // As a network ad's click: the app is left for what the ad shows (here a screen of the
  // game), and the card is closed.
  std::string opens = opensFor(shown.card);
  c.deliverHolding<HouseInterstitial>(std::static_pointer_cast<HouseInterstitial>(shown.ad),
                                      [opens](HouseInterstitial& a) {
                                        if (a.slot.destroyed) return;
                                        a.adLeftApplication.raise(a, {opens});
                                        a.adClosed.raise(a, {});
                                      });
}

void HouseAdsClient::draw(Engine& engine) {
  Renderer* renderer = engine.renderer();
  if (!renderer) return;
  Core& c = *m_core;
  c.shownWords.clear();
  RenderBackend& b = renderer->backend();
  Engine::Screen s = engine.screen();
  float ox = static_cast<float>((b.width() - s.width) / 2);
  float oy = static_cast<float>((b.height() - s.height) / 2);
  auto picture = [&](const std::string& path, Rect r, Color fallback) {
    r.x += ox;
    r.y += oy;
    Texture* t = c.picture(path);
    if (!t) return b.fillRect(r, fallback);
    b.draw({t, {0, 0, t->width(), t->height()}, {r.x, r.y}, {r.x + r.w, r.y}, {r.x, r.y + r.h}});
  };
  CardLayout l = layout(s);

  for (const auto& weak : c.banners) {
    auto banner = weak.lock();
    if (!banner || !banner->onScreen()) continue;
    float w = static_cast<float>(banner->size.width) * l.ppu;
    float h = static_cast<float>(banner->size.height) * l.ppu;
    float y = banner->position == AdPosition::Top ? 0 : static_cast<float>(s.height) - h;
    Rect r{(static_cast<float>(s.width) - w) / 2, y, w, h};
    picture(banner->slot.card, r, {0.2f, 0.2f, 0.5f, 1});
    // The banner picture is drawn 320 units across, whatever size it is stretched to.
    c.drawWords(engine, b, banner->slot.card, {r.x + ox, r.y + oy, r.w, r.h}, 320);
  }

  if (!c.showing) return;
  b.fillRect({ox, oy, static_cast<float>(s.width), static_cast<float>(s.height)}, {0, 0, 0, 1});
  picture(c.showing->card, l.card, {0.15f, 0.1f, 0.3f, 1});
  c.drawWords(engine, b, c.showing->card, {l.card.x + ox, l.card.y + oy, l.card.w, l.card.h}, 640);
  if (c.showing->kind == AdKind::Rewarded) {
    std::string text = c.showing->rewardGiven
                           ? tr(engine.services(), "REWARD GRANTED")
                           : tr(engine.services(), "REWARD IN {}",
                                {std::to_string(static_cast<int>(std::ceil(countdownLeft())))});
    Rect r = l.label;
    b.fillRect({r.x + ox, r.y + oy, r.w, r.h}, {0.06f, 0.04f, 0.16f, 0.7f});
    if (Texture* t = c.label(text, std::max(8, static_cast<int>(kLabelFontSize * l.ppu)))) {
      float tw = static_cast<float>(t->width()), th = static_cast<float>(t->height());
      float x = r.x + ox + (r.w - tw) / 2, y = r.y + oy + (r.h - th) / 2;
      b.draw({t, {0, 0, t->width(), t->height()}, {x, y}, {x + tw, y}, {x, y + th}});
    }
  }
  if (c.closable()) {
    picture(kCloseSprite, l.close, {1, 1, 1, 1});
    // With keys or a pad the close button is the card's one control: it shows the focus.
    if (engine.input().lastDevice() != InputDevice::Pointer) {
      Rect r = l.close;
      float w = 5 * l.ppu, gap = 4 * l.ppu;
      Rect o{r.x + ox - gap - w, r.y + oy - gap - w, r.w + 2 * (gap + w), r.h + 2 * (gap + w)};
      Color gold = FocusNavigator::kMarkColor;
      b.fillRect({o.x, o.y, o.w, w}, gold);
      b.fillRect({o.x, o.y + o.h - w, o.w, w}, gold);
      b.fillRect({o.x, o.y + w, w, o.h - 2 * w}, gold);
      b.fillRect({o.x + o.w - w, o.y + w, w, o.h - 2 * w}, gold);
    }
  }
}

bool HouseAdsClient::fullScreenShowing() const {
  return m_core->showing.has_value();
}

double HouseAdsClient::countdownLeft() const {
  const Core& c = *m_core;
  if (!c.showing || c.showing->kind != AdKind::Rewarded || c.showing->rewardGiven) return 0;
  return std::max(0.0, c.settings.countdownSeconds - c.elapsed());
}

bool HouseAdsClient::closeButtonShown() const {
  return m_core->closable();
}

std::optional<Rect> HouseAdsClient::closeButtonOnScreen(int width, int height) const {
  if (!m_core->closable()) return std::nullopt;
  Rect r = layout({width, height}).close;
  // The layout counts from the top; the pointer from the bottom.
  return Rect{r.x, static_cast<float>(height) - r.y - r.h, r.w, r.h};
}

const std::vector<std::string>& HouseAdsClient::wordsDrawn() const {
  return m_core->shownWords;
}

int HouseAdsClient::visibleBanners() const {
  int n = 0;
  for (const auto& weak : m_core->banners)
    if (auto b = weak.lock(); b && b->onScreen()) ++n;
  return n;
}

void HouseAdsClient::deliverScripted(const ScriptedAdEvent& e) {
  Core& c = *m_core;
  auto missing = [&] {
    c.log.line("ads: no " + e.ad + " ad for the scripted \"" + e.event + "\"");
  };
  // The client may be gone by the time the queue runs the event.
  std::weak_ptr<Core> weakCore = m_core;
  auto raise = [e, weakCore](auto& ad) {
    if (auto core = weakCore.lock()) raiseScripted(ad, e, core->settings, core->log);
  };
  if (e.ad == "banner") {
    std::shared_ptr<HouseBanner> newest;
    for (const auto& w : c.banners)
      if (auto b = w.lock(); b && !b->slot.destroyed) newest = b;
    if (!newest) return missing();
    c.deliver<HouseBanner>(newest, 0, raise);
  } else if (e.ad == "interstitial") {
    auto ad = c.newestInterstitial.lock();
    if (!ad) return missing();
    c.deliver<HouseInterstitial>(ad, 0, raise);
  } else if (e.ad == "rewarded") {
    auto ad = c.newestRewarded.lock();
    if (!ad) return missing();
    c.deliver<HouseRewarded>(ad, 0, raise);
  } else {
    missing();
  }
}

}  // namespace peekshot::os
