#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/asset_store.h"
#include "engine/data/template.h"
#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::test {

using StageClip = FakeClip;

// The game fixture with a game controller and a player that hold their fields but run no
// behaviour of their own (the stage's actors only read them), and a stage object for the
// actors to live under.
class StageFixture : public GameFixture {
 protected:
  StageFixture() {
    engine::Object& g = engine.createObject("MAIN_GAME");
    controller = &g.add<game::MainGameScript>();
    controller->setEnabled(false);
    controller->SCREEN_W = 640;
    controller->SCREEN_H = 960;
    engine.initialise(g);

    engine::Object& p = engine.createObject("PLAYER");
    player = &p.add<game::ZUVBoyScript>();
    player->setEnabled(false);
    engine.initialise(p);

    stage = &engine.createObject("STAGE");
    engine.initialise(*stage);
  }

  engine::TemplateRef templ(const std::string& name) {
    std::string error;
    auto data = assets.templ(name, &error);
    EXPECT_TRUE(data) << error;
    return {name, data};
  }

  // A live object with a component of type T, configured by the caller, under the stage.
  template <class T>
  T& make(const std::string& name = "actor") {
    engine::Object& o = engine.createObject(name);
    T& c = o.add<T>();
    o.setParent(stage, false);
    engine.initialise(o);
    return c;
  }

  // Every component of type T whose object is not being removed.
  template <class T>
  std::vector<T*> live() const {
    std::vector<T*> out;
    for (auto& o : engine.objects())
      if (!o->pendingDestroy())
        if (T* c = o->get<T>()) out.push_back(c);
    return out;
  }

  // A sound player whose hit sound plays on the simulated mixer.
  game::SoundPlayerScript& wireSound() {
    store.setInt(game::keys::kSound, 1);
    engine::Object& o = engine.createObject("SOUND");
    auto& sound = o.add<game::SoundPlayerScript>();
    sound.audioSOUND_HIT = std::make_shared<StageClip>(1.0);
    engine.initialise(o);
    controller->SOUND_PLAYER.reset(&sound);
    return sound;
  }

  game::MainGameScript* controller = nullptr;
  game::ZUVBoyScript* player = nullptr;
  engine::Object* stage = nullptr;
};

}  // namespace peekshot::test
