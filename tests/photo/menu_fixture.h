/*
 * Drives the menu scene the way a player would, by feeding mouse events and stepping frames, and
 * reads back what its photo and save lists show. The constructor only hands the engine its scene
 * source and requests no load, so a test has to load the scene before it uses the accessors or
 * taps. Input goes through frame(), while stepUntil() lets the scene run on without any.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "photo/camera_scroll_photo_script.h"
#include "photo/camera_scroll_save_script.h"
#include "photo/menu_script.h"
#include "photo/slot_picture.h"
#include "platform/data/scene_loader.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "shell/preference_keys.h"
#include "support/any_component.h"
#include "support/game_fixture.h"

namespace peekshot::game {

// The real "Menu" scene on the test services.
class MenuFixture : public test::GameFixture {
 protected:
  MenuFixture() : loader(assets) { engine.scenes().setSource(&loader); }

  // The result is dereferenced unchecked, so the scene's objects must already exist.
  MenuScript& menu() { return *engine.findComponent<MenuScript>(); }
  // The lists live on their (hidden) panels.
  CameraScrollPhotoScript& photoList() {
    return test::anyComponent<CameraScrollPhotoScript>(engine);
  }
  CameraScrollSaveScript& saveList() { return test::anyComponent<CameraScrollSaveScript>(engine); }

  // Press and release go into two separate frames at one point, worked out before the press. A
  // missing name ends only this helper, and the calling test runs on.
  void tap(const std::string& name) {
    platform::Object* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    platform::Vec2 p = engine.ui().screenCentreOf(*o);
    frame([&](platform::Input& in) { in.mouseButton(true, p); });
    frame([&](platform::Input& in) { in.mouseButton(false, p); });
  }
  template <class Feed>
  void frame(Feed feed) {
    // The order matters: the input's new frame is opened first, then fed, so that the step sees
    // these events.
    engine.input().beginFrame();
    feed(engine.input());
    engine.step();
  }
  // Steps until `done` holds, at most `limit` frames; returns the frames it took.
  template <class Done>
  int stepUntil(Done done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      // Tested before each step, so a condition that already holds returns 0 and runs no frame.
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
  // The index is not checked; it must be below the number of buttons.
  static platform::SpriteRef picture(const CameraScrollList& l, int i) {
    return l.BUTTON_PHOTOS[i]->object().get<platform::Image>()->sprite;
  }
  std::string slot(int n) { return store.getString(keys::cameraImage(n), ""); }
  // A photo as a slot stores it: noise, so that it compresses as badly as a real one.
  static std::string noisyPhoto(int size = 256, uint32_t seed = 7) {
    platform::Bitmap b;
    b.width = b.height = size;
    b.rgba.resize(static_cast<size_t>(size) * size * 4);
    // The same seed gives the same bytes, so two different photos need two seeds. The top byte is
    // taken because the low bits of such a generator repeat quickly.
    for (auto& byte : b.rgba)
      byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return slot_picture::encode(b);
  }

  platform::SceneLoader loader;
};

}  // namespace peekshot::game
