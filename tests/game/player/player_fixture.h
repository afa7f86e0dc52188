/*
 * Builds a small play scene in code and lets a test fly the player through it frame by frame. The
 * constructor only registers the builder under "Stage1"; play() opens that scene, which runs the
 * builder, and steps the first frame. The builder copies the start position, bullet time, next
 * scene and brush from the fixture's fields, so a test has to change them before play(). After
 * that, each frame() feeds in one pointer state and steps the engine.
 */
#pragma once

#include <optional>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

// A play scene built by code: controller, canvas and touch area, mask and picture, and a
// player that has already flown in (unless a test wants the fly-in).
class PlayerTest : public test::GameFixture {
 protected:
  PlayerTest() {
    scenes.add("Stage1", [this](engine::Engine& e, engine::Scene& s) { build(e, s); });
    store.setInt(keys::kInitial, 1);
  }

  void build(engine::Engine& e, engine::Scene& s) {
    using namespace engine;
    auto made = [&](const char* name) -> Object& { return e.createObject(name, &s); };
    Object& main = made("MAIN_GAME");
    auto& game = main.add<MainGameScript>();
    game.SCREEN_W = 640;
    game.SCREEN_H = 960;
    Object& canvas = made("CANVAS");
    canvas.add<Canvas>();
    canvas.add<RectTransform>().size = {640, 960};
    Object& touch = made("TOUCH_AREA");
    touch.add<RectTransform>().size = {640, 640};
    touch.add<Image>();
    touch.setParent(&canvas, false);
    Object& mask = made("BG_MASK");
    mask.add<SpriteMask>();
    Object& content = made("BG_CONTENT");
    content.add<SpriteRenderer>();
    Object& bar = made("STAGE_PROGRESS");
    bar.add<Slider>();
    Object& status = made("UI_STATUS");
    status.add<Text>();
    Object& player = made("PLAYER");
    player.add<SpriteRenderer>();
    player.add<BoxCollider2D>().size = {56, 56};
    auto& boy = player.add<ZUVBoyScript>();
    boy.SCREEN_W = 640;
    boy.SCREEN_H = 960;
    // Start and target are the same point, so the fly-in has no distance to cover and ends in the
    // first frame.
    boy.START_X = boy.TARGET_X = startX;
    boy.START_Y = boy.TARGET_Y = startY;
    boy.MIN_X = boy.MIN_Y = -320;
    boy.MAX_X = boy.MAX_Y = 280;
    boy.BULLET_TIME = bulletTime;
    boy.SCRIPT_MAIN_GAME.reset(&game);
    boy.TRANSFROM_CANVAS.reset(canvas.get<RectTransform>());
    boy.TRANSFROM_TOUCH_AREA.reset(touch.get<RectTransform>());
    boy.BG_MASK.reset(mask.get<SpriteMask>());
    boy.BG_CONTENT.reset(&content);
    boy.UI_STATUS.reset(status.get<Text>());
    boy.CONTENT_ID = 1;
    boy.NEXT_SCENE = nextScene;
    boy.TEXTURE_BG_POINT = brush;
    boy.PREFAB_BULLET_PLAYER = {"bullet_player", assets.templ("bullet_player")};
    game.TRANSFROM_TOUCH_AREA.reset(touch.get<RectTransform>());
    game.SCRIPT_ZUV_BOY.reset(&boy);
    // Objects are initialised last, once the references between the scripts are set, so that no
    // script starts up with half of them missing. TOUCH_AREA is not listed, being a child of
    // CANVAS.
    for (Object* o : {&main, &canvas, &mask, &content, &bar, &status, &player}) e.initialise(*o);
  }

  // boy() and game() dereference what the search finds without a check, so call them only while
  // the scene is open.
  ZUVBoyScript& boy() { return *engine.findComponent<ZUVBoyScript>(); }
  MainGameScript& game() { return *engine.findComponent<MainGameScript>(); }
  // Opens the scene and runs the first frame (start, and the fly-in that lands at once).
  void play() {
    open("Stage1");
    engine.step();
    engine.input().beginFrame();
  }
  // One frame with the pointer in the given state (screen pixels).
  void frame(std::optional<engine::Vec2> pointer, bool down = false) {
    // A drag takes several calls: frame(p, true) presses at p, frame(q) moves to q with the button
    // still held, and frame(std::nullopt) lets go where the pointer last was.
    auto& in = engine.input();
    in.beginFrame();
    if (pointer) {
      if (down)
        in.mouseButton(true, *pointer);
      else
        in.mouseMove(*pointer);
    } else if (in.mouseHeld()) {
      in.mouseButton(false, in.mousePosition());
    }
    engine.step();
  }
  int bullets() { return static_cast<int>(engine.findWithTag("Bullet_Player").size()); }

  static engine::TextureRef opaqueBrush() {
    auto t = std::make_shared<engine::Texture>(32, 32);
    t->fill({1, 1, 1, 1});
    return t;
  }

  engine::TextureRef brush = opaqueBrush();
  float startX = 0, startY = 0;
  float bulletTime = 4;
  std::string nextScene;
};

}  // namespace peekshot::game
