#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "game/photo/camera_scroll_save_script.h"
#include "game/photo/menu_script.h"
#include "game/photo/www_view_script.h"
#include "os/http/curl_http_client.h"
#include "os/video/sdl_backend.h"
#include "support/any_component.h"
#include "support/hostile_cases.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"
#include "support/test_services.h"

namespace peekshot::game {

// Loopback requests never go through a proxy the environment may name. Set while the
// program starts, before any thread runs: setenv beside a getenv on another thread is not
// safe.
inline const bool kLoopbackWithoutProxy = setenv("no_proxy", "127.0.0.1,localhost", 1) == 0;

// The real "Menu" scene, drawn off screen, with the real download client talking to a
// server on 127.0.0.1 that the test controls. The client's times are short, so that a
// server that never answers is given up on within seconds.
class WebFixture : public ::testing::Test {
 protected:
  explicit WebFixture(int width = 640, int height = 960)
      : backend(os::createSoftwareBackend(width, height)),
        engine(services, 1, backend.get()),
        loader(services.assets) {
    services.http.target = &http;
    engine.setScreen({width, height});
    engine::registerEngineComponents(engine.registry());
    registerGameComponents(engine.registry());
    engine.scenes().setSource(&loader);
    engine.log().setEcho(false);
    // What the desktop set does at the start of each frame.
    engine.addFrameHook([this] {
      services.deliver();
      http.pump();
      services.keyboard.takeInput(engine.input());
    });
  }

  // The menu with the web view shown; every slot seeded.
  void openWebView() {
    engine.scenes().load("Menu", engine::LoadMode::Single);
    engine.scenes().process();
    steps(8);
    engine.findComponent<MenuScript>()->OnMenuButtonWWWPressed();
    steps(1);
    ASSERT_TRUE(view().object().activeInHierarchy());
  }

  // The view and the save list live on panels that may be hidden.
  WWWViewScript& view() { return test::anyComponent<WWWViewScript>(engine); }
  CameraScrollSaveScript& saveList() { return test::anyComponent<CameraScrollSaveScript>(engine); }

  void step() {
    auto begin = std::chrono::steady_clock::now();
    engine.step();
    longestStep =
        std::max(longestStep,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  // Steps (a few milliseconds apart, as frames are) until `done` holds or `seconds` of
  // real time have passed; false on the time running out. The limit only catches a hang:
  // an 8192 x 8192 picture takes over 10 s to decode in a sanitizer build on a busy machine.
  template <class Done>
  bool stepUntil(Done done, double seconds = 60) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
  }

  std::vector<std::string> debugLines() {
    std::vector<std::string> lines;
    std::istringstream in(view().DEBUG_TEXT->text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Starts a download through the input field, as the player's end of editing does, and
  // waits for its line; returns it.
  std::string downloadThroughField(const std::string& url, double seconds = 60) {
    const std::string before = view().DEBUG_TEXT->text;
    view().MESSAGE_INPUT_FIELD->text = url;
    view().OnMessageInputTextEndEdit();
    if (!stepUntil([&] { return view().DEBUG_TEXT->text != before; }, seconds))
      return "(no line within " + std::to_string(seconds) + " s)";
    return debugLines().back();
  }

  test::LoopbackServer server;
  // Downloads are decoded on worker threads, as in a window run.
  test::TestServices services{PEEKSHOT_SOURCE_ASSETS, 2};
  os::CurlHttpClient http{services.mainThread, test::hostileLimits()};
  std::unique_ptr<engine::RenderBackend> backend;
  engine::StandardEngine engine;
  engine::SceneLoader loader;
  double longestStep = 0;
};

}  // namespace peekshot::game
