/*
 * Shows two kinds of hit feedback: a screen flash that fades over a frame counter, and sprite
 * bursts placed at stage positions. Arming the flash and counting it down both end in one drawing
 * routine, which turns the counter into visibility and alpha for either the full-screen image or
 * the border strips. A burst is a separate object under this one's, and it destroys itself after
 * its last picture.
 */
#include "game/stage/hit_effects_script.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/template.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/preference_store.h"
#include "engine/ui/image.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"

namespace peekshot::game {

void HitEffectsScript::describe(engine::Describe<HitEffectsScript>& d) {
  using H = HitEffectsScript;
  d.field("PREFAB_BURST", &H::PREFAB_BURST)
      .field("FLASH", &H::FLASH)
      .field("FLASH_FRAMES", &H::FLASH_FRAMES)
      .field("FLASH_ALPHA", &H::FLASH_ALPHA)
      .field("BORDER", &H::BORDER)
      .field("BORDER_ALPHA", &H::BORDER_ALPHA)
      .field("intFlash", &H::intFlash)
      .field("boolReduceFlashing", &H::boolReduceFlashing);
}

void HitEffectsScript::start() {
  intFlash = 0;
  // Nothing here reads the setting again, so a change made during play waits for the next start.
  boolReduceFlashing = engine().store().getInt(keys::kReduceFlashing, 0) == 1;
  showFlash();
}

void HitEffectsScript::update() {
  // The step from 1 to 0 still reaches showFlash, which is what hides the images.
  if (intFlash <= 0) return;
  intFlash -= 1;
  showFlash();
}

void HitEffectsScript::showFlash() {
  // With FLASH_FRAMES 8 and 4 frames left this is 0.5, so a FLASH_ALPHA of 0.45 shows as 0.225.
  float left =
      FLASH_FRAMES > 0 ? static_cast<float>(intFlash) / static_cast<float>(FLASH_FRAMES) : 0.f;
  if (FLASH) {
    FLASH->object().setActive(intFlash > 0 && !boolReduceFlashing);
    FLASH->color.a = FLASH_ALPHA * left;
  }
  for (const engine::Ref<engine::Image>& strip : BORDER) {
    if (!strip) continue;
    strip->object().setActive(intFlash > 0 && boolReduceFlashing);
    strip->color.a = BORDER_ALPHA * left;
  }
}

void HitEffectsScript::burstAt(engine::Vec2 p) {
  if (!PREFAB_BURST) return;
  engine::Object& burst = engine::instantiate(engine(), PREFAB_BURST);
  burst.setParent(&object(), false);
  burst.setLocalPosition({p.x, p.y, -1});
  burst.setLocalScale({1, 1, 1});
}

void HitEffectsScript::flash() {
  // A second hit restarts the countdown instead of adding to it.
  intFlash = FLASH_FRAMES;
  showFlash();
}

void BurstScript::describe(engine::Describe<BurstScript>& d) {
  using B = BurstScript;
  d.field("ANIMATIONS", &B::ANIMATIONS)
      .field("FRAME_DELAY", &B::FRAME_DELAY)
      .field("GROWTH", &B::GROWTH)
      .field("intFrame", &B::intFrame)
      .field("intFrameDelay", &B::intFrameDelay);
}

void BurstScript::start() {
  m_renderer = object().get<engine::SpriteRenderer>();
  m_game = engine().findComponentOfKind<GameRound>();
  intFrame = intFrameDelay = 0;
  show();
}

void BurstScript::update() {
  if (m_game && m_game->PAUSE) return;
  // A delay of 0 or less acts as 1, a new picture each unpaused frame.
  if (++intFrameDelay < std::max(FRAME_DELAY, 1)) return;
  intFrameDelay = 0;
  if (++intFrame >= static_cast<int>(ANIMATIONS.size())) {
    object().destroy();
    return;
  }
  show();
}

void BurstScript::show() {
  if (ANIMATIONS.empty()) return;
  // Four pictures give 0, 1/3, 2/3 and 1; a single one stays at 0, avoiding a division by zero.
  float t = ANIMATIONS.size() > 1
                ? static_cast<float>(intFrame) / static_cast<float>(ANIMATIONS.size() - 1)
                : 0;
  float s = 1 + GROWTH * t;
  object().setLocalScale({s, s, 1});
  if (m_renderer) {
    m_renderer->sprite = ANIMATIONS[static_cast<size_t>(intFrame)];
    m_renderer->color.a = 1 - 0.6f * t;
  }
}

}  // namespace peekshot::game
