/*
 * Runs the hit effect in a small scene made of a full-screen image, two border strips and the
 * script that drives them. Each pass stores the setting, opens the scene, triggers a hit and
 * follows the image that should react from its first alpha until it is hidden. The setting has to
 * be stored before the scene opens, because the script reads it when it starts.
 */
#include "game/stage/hit_effects_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/ui/image.h"
#include "game/prefs/preference_keys.h"
#include "support/game_fixture.h"

namespace peekshot::game {
namespace {

using engine::Object;

// A hit's flash with and without the reduce-flashing setting: the full-screen flash, or
// a pulse of the border strips, fading over the flash's frames.
class HitEffectsTest : public test::GameFixture {
 protected:
  HitEffectsTest() {
    scenes.add("Play", [this](engine::Engine& e, engine::Scene& s) {
      std::vector<Object*> made;
      Object& flash = e.createObject("HIT_FLASH", &s);
      flash.add<engine::Image>();
      made.push_back(&flash);
      Object& stage = e.createObject("STAGE", &s);
      auto& effects = stage.add<HitEffectsScript>();
      effects.FLASH.reset(flash.get<engine::Image>());
      for (const char* name : {"HIT_BORDER_TOP", "HIT_BORDER_LEFT"}) {
        Object& strip = e.createObject(name, &s);
        effects.BORDER.emplace_back(&strip.add<engine::Image>());
        made.push_back(&strip);
      }
      // The stage goes last, so the images are initialised before the script that refers to them.
      made.push_back(&stage);
      for (Object* o : made) e.initialise(*o);
    });
  }
  // Looked up on each call, because the scene is opened once per pass; it is dereferenced
  // unchecked, so a scene must be open.
  HitEffectsScript& effects() { return *engine.findComponent<HitEffectsScript>(); }
  // The images by name (inactive objects are not found by name).
  engine::Image& image(const std::string& name) {
    if (name == "HIT_FLASH") return *effects().FLASH;
    for (auto& strip : effects().BORDER)
      if (strip->object().name() == name) return *strip;
    throw std::runtime_error("no " + name);
  }
  bool shown(const char* name) { return image(name).object().activeSelf(); }
  float alpha(const char* name) { return image(name).color.a; }
};

TEST_F(HitEffectsTest, AHitFlashesTheWholeScreenOrPulsesTheBorder) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced flashing" : "full flash");
    store.setInt(keys::kReduceFlashing, reduced ? 1 : 0);
    open("Play");
    steps(1);
    EXPECT_FALSE(shown("HIT_FLASH"));
    EXPECT_FALSE(shown("HIT_BORDER_TOP"));

    effects().flash();
    // No step has run since the hit, so the image must appear within the call itself.
    EXPECT_EQ(shown("HIT_FLASH"), !reduced);
    EXPECT_EQ(shown("HIT_BORDER_TOP"), reduced);
    EXPECT_EQ(shown("HIT_BORDER_LEFT"), reduced);
    const char* pulsing = reduced ? "HIT_BORDER_TOP" : "HIT_FLASH";
    float first = alpha(pulsing);
    EXPECT_FLOAT_EQ(first, reduced ? effects().BORDER_ALPHA : effects().FLASH_ALPHA);
    steps(1);
    EXPECT_LT(alpha(pulsing), first);
    // With the step above this makes one more than FLASH_FRAMES, enough for the fade to finish and
    // the image to be deactivated, not just transparent.
    steps(effects().FLASH_FRAMES);
    EXPECT_FALSE(shown("HIT_FLASH"));
    EXPECT_FALSE(shown("HIT_BORDER_TOP"));
  }
}

}  // namespace
}  // namespace peekshot::game
