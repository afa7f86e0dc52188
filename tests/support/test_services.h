#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/services/ads_client.h"
#include "engine/services/camera_service.h"
#include "engine/services/file_service.h"
#include "engine/services/gallery.h"
#include "engine/services/http_client.h"
#include "engine/services/local_clock.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_script.h"
#include "engine/services/service_set.h"
#include "engine/services/share_sheet.h"
#include "os/audio/track_lengths.h"
#include "os/keyboard/desktop_screen_keyboard.h"
#include "support/test_codec.h"

namespace peekshot::test {

// A share sheet that keeps every intent it was handed and answers with `result` at once.
class RecordingShareSheet : public engine::ShareSheet {
 public:
  void share(const engine::ShareIntent& intent, Done done = {}) override {
    intents.push_back(intent);
    if (done) done(result);
  }
  std::vector<engine::ShareIntent> intents;
  engine::ShareResult result{true, ""};
};

// A gallery in a folder of the test's choosing that records what it was asked to index.
// A location written relative to the data folder ("/../../DCIM/Screenshots") lands under
// the root without its climbing steps ("ROOT/DCIM/Screenshots").
class RecordingGallery : public engine::Gallery {
 public:
  std::string folder(const std::string& location) const override {
    if (root.empty()) return {};
    std::string rest = location;
    for (;;) {
      if (rest.rfind("/", 0) == 0)
        rest.erase(0, 1);
      else if (rest.rfind("../", 0) == 0)
        rest.erase(0, 3);
      else
        break;
    }
    return root + "/" + rest;
  }
  void scanFile(const std::string& path) override { scanned.push_back(path); }
  std::string root;
  std::vector<std::string> scanned;
};

// Cameras a test lists and feeds by hand: `list` is what devices() answers, every open is
// recorded, and frames arrive when the test calls frame(), straight into the texture (as
// the main-thread handoff would at the start of a frame).
class FakeCameraService : public engine::CameraService {
 public:
  // What a test can see of one opened texture, also after the texture is gone.
  struct Opened {
    std::string device;
    int requestedWidth = 0, requestedHeight = 0;
    bool playing = false;
    int plays = 0, stops = 0;
    bool alive = true;
    std::string failure;  // set by the test: the texture then reports it
    engine::TextureRef texture = std::make_shared<engine::Texture>(16, 16);
  };

  std::vector<engine::CameraDevice> devices() const override { return list; }
  std::unique_ptr<engine::CameraTexture> open(const std::string& device, int width,
                                              int height) override {
    if (failOpen) return nullptr;  // a camera that gives no texture
    auto state = std::make_shared<Opened>();
    state->device = device;
    state->requestedWidth = width;
    state->requestedHeight = height;
    opened.push_back(state);
    return std::make_unique<FakeTexture>(state);
  }
  bool failOpen = false;
  // A frame of one colour for the texture opened last (or the one at `index`).
  void frame(int width, int height, engine::Color color, int index = -1) {
    Opened& o = *opened.at(index < 0 ? opened.size() - 1 : static_cast<size_t>(index));
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = static_cast<uint8_t>(color.r * 255);
      rgba[i + 1] = static_cast<uint8_t>(color.g * 255);
      rgba[i + 2] = static_cast<uint8_t>(color.b * 255);
      rgba[i + 3] = 255;
    }
    o.texture->assign(width, height, rgba.data());
  }
  Opened& last() { return *opened.back(); }

  std::vector<engine::CameraDevice> list;
  std::vector<std::shared_ptr<Opened>> opened;

 private:
  class FakeTexture : public engine::CameraTexture {
   public:
    explicit FakeTexture(std::shared_ptr<Opened> s) : m_s(std::move(s)) {}
    ~FakeTexture() override {
      m_s->alive = false;
      m_s->playing = false;
    }
    void play() override {
      m_s->playing = true;
      ++m_s->plays;
    }
    void stop() override {
      m_s->playing = false;
      ++m_s->stops;
    }
    bool isPlaying() const override { return m_s->playing; }
    int width() const override { return m_s->texture->width(); }
    int height() const override { return m_s->texture->height(); }
    engine::TextureRef texture() const override { return m_s->texture; }
    std::string failure() const override { return m_s->failure; }

   private:
    std::shared_ptr<Opened> m_s;
  };
};

// Files in memory: a path holds its contents as text, folders are a set of paths. A screen
// capture writes `picture` into its file at the start of the next frame (through the
// main-thread queue, as the desktop's does) and says so, unless `captureWorks` is off (it
// is then never answered) or `captureError` is set (it then fails with it). A copy answers
// in the next frame too. Each operation can be made to fail with a reason.
class FakeFileService : public engine::FileService {
 public:
  explicit FakeFileService(engine::MainThreadQueue& mainThread) : m_mainThread(mainThread) {}

  std::string persistentDataPath() const override { return dataPath; }
  bool fileExists(const std::string& path) const override { return files.count(path) > 0; }
  bool deleteFile(const std::string& path, std::string* error = nullptr) override {
    if (!deleteError.empty()) return fail(error, deleteError);
    if (!files.erase(path)) return fail(error, "no file");
    return true;
  }
  // Answers in the next frame, as a copy on the workers does.
  void copyFile(const std::string& from, const std::string& to, Done done) override {
    std::string error;
    if (!copyError.empty())
      error = copyError;
    else if (!files.count(from))
      error = "no file at " + from;
    else if (files.count(to))
      error = "exists";
    else if (!folders.count(to.substr(0, to.rfind('/'))))
      error = "no such folder";
    else
      files[to] = files[from];
    m_mainThread.post([done, error] {
      if (done) done({error.empty(), error});
    });
  }
  bool folderExists(const std::string& path) const override { return folders.count(path) > 0; }
  bool createFolder(const std::string& path, std::string* error = nullptr) override {
    if (!createError.empty()) return fail(error, createError);
    ++foldersCreated;
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
      folders.insert(path.substr(0, at));
    folders.insert(path);
    return true;
  }
  void captureScreenshot(const std::string& path, Done done) override {
    captures.push_back(path);
    // What the file holds when the capture was asked for: a stale file must be gone by now.
    oldFileAtCapture.push_back(fileExists(dataPath + "/" + path));
    if (!captureWorks) return;
    m_mainThread.post([this, path, picture = picture, error = captureError, done] {
      if (error.empty()) files[dataPath + "/" + path] = picture;
      if (done) done({error.empty(), error});
    });
  }

  std::string dataPath = "/data";
  std::map<std::string, std::string> files;
  std::set<std::string> folders{"/data"};
  std::vector<std::string> captures;
  std::vector<bool> oldFileAtCapture;
  std::string picture = "new picture";
  bool captureWorks = true;
  int foldersCreated = 0;
  std::string deleteError, copyError, createError;
  // Why a capture fails, told in the next frame (it works when empty).
  std::string captureError;

 private:
  static bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
  }
  engine::MainThreadQueue& m_mainThread;
};

// An advertising client the test drives: it keeps every ad it made and what was asked
// of each, and the test says when a load finishes and which events come. Events raised
// with `fromThread` start on another thread and cross through the main-thread queue, as
// a real client's do; the others run at once, on the caller's thread.
class FakeAdsClient : public engine::AdsClient {
 public:
  // Shared by the three kinds: what was asked, and the state a finished load leaves.
  struct Record {
    std::vector<engine::AdRequest> loads;
    bool loaded = false;
    bool destroyed = false;
    int shows = 0;
  };
  struct Banner : engine::BannerView, Record {
    Banner(const std::string& unit, engine::AdSize s, engine::AdPosition p)
        : BannerView(unit), size(s), position(p) {}
    void loadAd(const engine::AdRequest& r) override { loads.push_back(r); }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    void destroy() override { destroyed = true; }
    void finishLoad() {
      loaded = true;
      adLoaded.raise(*this, {});
    }
    size_t subscribers() const {
      return adLoaded.subscriberCount() + adFailedToLoad.subscriberCount() +
             adOpening.subscriberCount() + adClosed.subscriberCount() +
             adLeftApplication.subscriberCount();
    }
    engine::AdSize size;
    engine::AdPosition position;
    bool visible = true;
  };
  struct Interstitial : engine::InterstitialAd, Record {
    using InterstitialAd::InterstitialAd;
    void loadAd(const engine::AdRequest& r) override { loads.push_back(r); }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override {
      ++shows;
      loaded = false;
    }
    void destroy() override { destroyed = true; }
    void finishLoad() {
      loaded = true;
      adLoaded.raise(*this, {});
    }
    size_t subscribers() const {
      return adLoaded.subscriberCount() + adFailedToLoad.subscriberCount() +
             adOpening.subscriberCount() + adClosed.subscriberCount() +
             adLeftApplication.subscriberCount();
    }
  };
  struct Rewarded : engine::RewardedAd, Record {
    using RewardedAd::RewardedAd;
    void loadAd(const engine::AdRequest& r) override { loads.push_back(r); }
    bool isLoaded() const override { return loaded; }
    void show() override {
      ++shows;
      loaded = false;
    }
    void finishLoad() {
      loaded = true;
      adLoaded.raise(*this, {});
    }
    void earn(double amount, const std::string& type = "life") {
      userEarnedReward.raise(*this, {type, amount});
    }
    size_t subscribers() const {
      return adLoaded.subscriberCount() + adFailedToLoad.subscriberCount() +
             adOpening.subscriberCount() + adClosed.subscriberCount() +
             userEarnedReward.subscriberCount() + adFailedToShow.subscriberCount();
    }
  };

  explicit FakeAdsClient(engine::MainThreadQueue& queue) : m_queue(queue) {}

  void initialize(std::function<void()> done) override {
    ++initializeCalls;
    if (done) done();
  }
  bool enabled() const override { return true; }
  std::shared_ptr<engine::BannerView> createBanner(const std::string& unit, engine::AdSize size,
                                                   engine::AdPosition position) override {
    banners.push_back(std::make_shared<Banner>(unit, size, position));
    return banners.back();
  }
  std::shared_ptr<engine::InterstitialAd> createInterstitial(const std::string& unit) override {
    interstitials.push_back(std::make_shared<Interstitial>(unit));
    return interstitials.back();
  }
  std::shared_ptr<engine::RewardedAd> createRewardedAd(const std::string& unit) override {
    rewarded.push_back(std::make_shared<Rewarded>(unit));
    return rewarded.back();
  }
  std::optional<engine::Rect> closeButtonOnScreen(int, int) const override { return closeButton; }
  // Where a full-screen card's close button is, while the test says one shows.
  std::optional<engine::Rect> closeButton;

  // Runs `onMain` from the main-thread queue, posted by a thread of the client's own;
  // it runs at the start of the next frame. The ad is kept alive until then.
  template <class T>
  void fromThread(std::shared_ptr<T> ad, std::function<void(T&)> onMain) {
    std::thread client([this, ad, onMain] { m_queue.post([ad, onMain] { onMain(*ad); }); });
    client.join();
  }

  int initializeCalls = 0;
  std::vector<std::shared_ptr<Banner>> banners;
  std::vector<std::shared_ptr<Interstitial>> interstitials;
  std::vector<std::shared_ptr<Rewarded>> rewarded;

 private:
  engine::MainThreadQueue& m_queue;
};

// The HTTP slot of the test set. An engine copies its services when it is made, so a test
// plugs its client (the real one, on a loopback server) in here afterwards; until then,
// and after it is unplugged, every request fails in the next frame as the null client's do.
class PluggableHttpClient : public engine::HttpClient {
 public:
  explicit PluggableHttpClient(engine::MainThreadQueue& mainThread) : m_mainThread(mainThread) {}
  engine::HttpRequestRef get(const std::string& url) override {
    if (target) return target->get(url);
    auto request = std::make_shared<engine::HttpRequest>(url);
    m_mainThread.post([request] { request->fail("downloads are not available"); });
    return request;
  }
  engine::HttpClient* target = nullptr;

 private:
  engine::MainThreadQueue& m_mainThread;
};

// Scripted input for the test set: permission answers go to the test's permissions, text
// and keys to the on-screen keyboard.
class TestServiceScript : public engine::ServiceScript {
 public:
  TestServiceScript(engine::DesktopPermissions& permissions, os::DesktopScreenKeyboard& keyboard)
      : m_permissions(permissions), m_keyboard(keyboard) {}
  void answerPermission(const std::string& permission, bool granted) override {
    m_permissions.setAnswer(permission, granted);
  }
  bool keyboardActive() const override { return m_keyboard.active(); }
  void typeIntoKeyboard(const std::string& text) override { m_keyboard.type(text); }
  void keyboardKey(const std::string& key) override {
    if (key == "enter") m_keyboard.done();
    if (key == "escape") m_keyboard.cancel();
  }

 private:
  engine::DesktopPermissions& m_permissions;
  os::DesktopScreenKeyboard& m_keyboard;
};

// The test service set: an in-memory store, the simulated mixer, desktop permissions
// (answered once per frame, scriptable), the game's assets, a fixed clock, files in memory,
// recording share and gallery services, a fake ads client (no load finishes unless the
// test says so), a fake camera, the desktop's on-screen keyboard (without its overlay) and
// a pluggable HTTP slot, and workers (inline unless the test asks for threads); every other
// slot holds its null form. Tests drive the fakes directly. Keep it alive longer than the
// engine built on it.
class TestServices {
 public:
  // `codec` (the desktop's when null) decodes what the game decodes; the assets always use
  // the desktop's.
  explicit TestServices(const std::string& assetsRoot = PEEKSHOT_SOURCE_ASSETS,
                        unsigned workerThreads = engine::WorkerPool::kInline,
                        const engine::ImageCodec* codec = nullptr)
      : assets(assetsRoot, &audio, &test::codec()), workers(mainThread, workerThreads) {
    set.store(store)
        .image(codec ? *codec : test::codec())
        .text(test::text())
        .audio(audio)
        .permissions(permissions)
        .assets(assets)
        .mainThread(mainThread)
        .workers(workers)
        .clock(clock)
        .share(share)
        .gallery(gallery)
        .files(files)
        .ads(ads)
        .camera(camera)
        .keyboard(keyboard)
        .http(http)
        .script(script);
  }
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;

  operator const engine::Services&() const { return set.services(); }
  const engine::Services& services() const { return set.services(); }
  // Answers the permission requests made so far; the desktop runner does this each frame.
  void deliver() { permissions.deliver(); }

  engine::MemoryPreferenceStore store;
  os::HeadlessAudioBackend audio;
  engine::DesktopPermissions permissions;
  engine::AssetStore assets;
  engine::MainThreadQueue mainThread;
  engine::WorkerPool workers;
  engine::FixedLocalClock clock;
  RecordingShareSheet share;
  RecordingGallery gallery;
  FakeFileService files{mainThread};
  FakeCameraService camera;
  FakeAdsClient ads{mainThread};
  os::DesktopScreenKeyboard keyboard;
  PluggableHttpClient http{mainThread};
  TestServiceScript script{permissions, keyboard};
  engine::ServiceSet set;
};

}  // namespace peekshot::test
