/*
 * Gives tests a source of scenes for the engine, helpers that drive it frame by frame, and helpers
 * that read back the lists and the stored slots. The test opens the scene itself, and the menu
 * accessor dereferences whatever it finds, so it may be used only after that.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/photo/camera_scroll_photo_script.h"
#include "game/photo/camera_scroll_save_script.h"
#include "game/photo/menu_script.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"
#include "support/any_component.h"
#include "support/game_fixture.h"

namespace peekshot::game {

// The real "Menu" scene on the test services.
class MenuFixture : public test::GameFixture {
 protected:
  MenuFixture() : loader(assets) { engine.scenes().setSource(&loader); }
  MenuFixture(unsigned workerThreads, const engine::ImageCodec* codec)
      : GameFixture(workerThreads, codec), loader(assets) {
    engine.scenes().setSource(&loader);
  }

  MenuScript& menu() { return *engine.findComponent<MenuScript>(); }
  // The lists live on their (hidden) panels.
  CameraScrollPhotoScript& photoList() {
    return test::anyComponent<CameraScrollPhotoScript>(engine);
  }
  CameraScrollSaveScript& saveList() { return test::anyComponent<CameraScrollSaveScript>(engine); }

  void tap(const std::string& name) {
    engine::Object* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    // The point is taken once, before the press, so the release lands on the same spot even if the
    // press moves the object. Press and release each get a frame of their own.
    engine::Vec2 p = engine.ui().screenCentreOf(*o);
    frame([&](engine::Input& in) { in.mouseButton(true, p); });
    frame([&](engine::Input& in) { in.mouseButton(false, p); });
  }
  template <class Feed>
  void frame(Feed feed) {
    engine.input().beginFrame();
    feed(engine.input());
    engine.step();
  }
  // Steps until `done` holds, at most `limit` frames; returns the frames it took.
  template <class Done>
  int stepUntil(Done done, int limit = 300) {
    // The condition is tested before each step, so one that already holds returns 0 without
    // stepping. Running out of frames records a failure but does not stop the calling test.
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      engine.step();
    }
    ADD_FAILURE() << "not reached in " << limit << " frames";
    return limit;
  }
  static int shown(const CameraScrollList& l) {
    int n = 0;
    for (auto& b : l.BUTTON_PHOTOS) n += b->object().activeSelf();
    return n;
  }
  static int selectable(const CameraScrollList& l) {
    int n = 0;
    for (auto& b : l.BUTTON_PHOTOS) n += b->object().activeSelf() && b->interactable;
    return n;
  }
  static engine::SpriteRef picture(const CameraScrollList& l, int i) {
    return l.BUTTON_PHOTOS[i]->object().get<engine::Image>()->sprite;
  }
  // A missing key and a stored empty string both read as "", so a test that must tell them apart
  // has to ask the store with hasKey.
  std::string slot(int n) { return store.getString(keys::cameraImage(n), ""); }
  // A photo as a slot stores it: noise, so that it compresses as badly as a real one.
  static std::string noisyPhoto(int size = 256, uint32_t seed = 7) {
    engine::Bitmap b;
    b.width = b.height = size;
    b.rgba.resize(static_cast<size_t>(size) * size * 4);
    // The generator wraps at 32 bits and only its top byte is used, because the low bits of such a
    // sequence repeat quickly. Equal size and seed give equal pixels.
    for (auto& byte : b.rgba)
      byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return slot_picture::encode(test::codec(), b);
  }

  engine::SceneLoader loader;
};

}  // namespace peekshot::game
