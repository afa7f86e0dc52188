/*
 * Plays the sequence that follows a cleared stage, timed by one frame counter. At start the
 * counter is reset and, if ROUND is set, the round's photos are sent to workers for decoding. Each
 * update then waits for one of the controller's four stage flags; the first one seen runs begin,
 * which records the result and collects what must fade, and step runs from that same frame on.
 * Wipe, fade and flight overlap, each ending at its own frame count.
 */
#include "game/shell/stage_clear_script.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/worker_pool.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/image_codec.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player_script.h"
#include "game/photo/slot_picture.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "game/shell/run_summary_script.h"

namespace peekshot::game {

namespace {
// The round's photos are shown small: each is decoded for the size it is shown at.
constexpr int kThumb = 160;
}  // namespace

StageClearScript::StageClearScript() = default;
StageClearScript::~StageClearScript() {
  // The completions write through a captured this, so none may run once the component is gone.
  for (engine::JobHandle& job : m_tasks) job.cancel();
}

void StageClearScript::describe(engine::Describe<StageClearScript>& d) {
  using S = StageClearScript;
  d.field("SCRIPT_MAIN_GAME", &S::SCRIPT_MAIN_GAME)
      .field("SCRIPT_ZUV_BOY", &S::SCRIPT_ZUV_BOY)
      .field("BANNER", &S::BANNER)
      .field("ROUND", &S::ROUND)
      .field("ROUND_1", &S::ROUND_1)
      .field("ROUND_2", &S::ROUND_2)
      .field("ROUND_3", &S::ROUND_3)
      .field("ROUND_4", &S::ROUND_4)
      .field("PROGRESS_VALUE", &S::PROGRESS_VALUE)
      .setting("PAUSE_BUTTON", &S::PAUSE_BUTTON)
      .field("WIPE_FRAMES", &S::WIPE_FRAMES)
      .field("FADE_FRAMES", &S::FADE_FRAMES)
      .field("FLY_FRAMES", &S::FLY_FRAMES)
      .field("intClearFrame", &S::intClearFrame)
      .field("intClosedPixels", &S::intClosedPixels);
}

// A stage with no recorded clear falls back to the slot now assigned to it, then to slot 0.
int StageClearScript::roundSlot(engine::Engine& engine, int stage) {
  auto& store = engine.store();
  return store.getInt(keys::roundSlot(stage), store.getInt(keys::content(stage), 0));
}

void StageClearScript::start() {
  intClearFrame = -1;
  intClosedPixels = -1;
  if (BANNER) BANNER->setActive(false);
  if (ROUND) {
    ROUND->setActive(false);
    loadRound();
  }
}

// The round's photos are decoded off the frame while the stage is played, so that they
// are ready when it is cleared. The last stage's own slot is the one this start drew.
void StageClearScript::loadRound() {
  for (engine::JobHandle& job : m_tasks) job.cancel();
  m_tasks.clear();
  // Sized before the first submit, because completions write at n - 1. An entry still null when
  // the photos come up is shown as content_default.
  m_round.assign(keys::kStageCount, nullptr);
  const engine::ImageCodec* codec = &engine().services().image();
  auto& store = engine().store();
  for (int n = 1; n <= keys::kStageCount; ++n) {
    // begin writes a stage's round entry only at its clear, so roundSlot would still name an
    // earlier clear's slot for the last stage.
    int slot = n == keys::kStageCount ? store.getInt(keys::content(n), 0) : roundSlot(engine(), n);
    std::string text = store.getString(keys::cameraImage(slot), "");
    if (text.empty()) continue;
    m_tasks.push_back(engine().services().workers().submit(
        [codec, text = std::move(text)](const engine::JobToken&) {
          return slot_picture::decodeBitmap(*codec, text,
                                            engine::DecodeBudget::shownAt(kThumb, kThumb))
              .image;
        },
        [this, n, slot](std::optional<engine::Bitmap> bitmap) {
          if (bitmap)
            m_round[static_cast<size_t>(n - 1)] =
                slot_picture::toSprite(*bitmap, keys::cameraImage(slot));
        }));
  }
}

void StageClearScript::update() {
  MainGameScript* game = SCRIPT_MAIN_GAME.get();
  ZUVBoyScript* boy = SCRIPT_ZUV_BOY.get();
  if (!game || !boy) return;
  // Once the counter has left -1 the flags are no longer read, so begin runs once per start.
  if (intClearFrame < 0) {
    if (!(game->boolIsStage1 || game->boolIsStage2 || game->boolIsStage3 || game->boolIsStage4))
      return;
    begin(*game, *boy);
  }
  step(*boy);
  ++intClearFrame;
}

void StageClearScript::begin(MainGameScript& game, ZUVBoyScript& boy) {
  intClearFrame = 0;
  // Must be read before step opens any rows, since the wipe subtracts from it.
  intClosedPixels = boy.closedMaskPixels();
  auto& store = engine().store();
  // Later stages read this entry in loadRound, even if the content slot has changed by then.
  store.setInt(keys::roundSlot(boy.CONTENT_ID), store.getInt(keys::content(boy.CONTENT_ID), 0));
  store.save();
  RunSummaryScript::carryOn(engine());

  // Everything the stage loop placed (actors, bullets, bursts) fades; the hero flies.
  if (engine::Object* stage = boy.object().parent())
    for (engine::Object* child : stage->children()) {
      if (child == &boy.object()) continue;
      Fading f;
      f.object.reset(child);
      // The stack reaches renderers at any depth below the child. Each starting alpha is kept
      // because step scales from it: 0.5 at half fade becomes 0.25.
      std::vector<engine::Object*> todo{child};
      while (!todo.empty()) {
        engine::Object* o = todo.back();
        todo.pop_back();
        if (auto* r = o->get<engine::SpriteRenderer>()) f.renderers.emplace_back(r, r->color.a);
        for (engine::Object* c : o->children()) todo.push_back(c);
      }
      m_fading.push_back(std::move(f));
    }
  m_flyStep = boy.SIDE_MOVE ? engine::Vec3{0, 1, 0} : engine::Vec3{1, 0, 0};
  if (engine::Object* flash = engine().find("HIT_FLASH")) flash->setActive(false);
  if (BANNER) BANNER->setActive(true);
  if (PAUSE_BUTTON) PAUSE_BUTTON->interactable = false;
  if (SoundPlayerScript* sound = game.SOUND_PLAYER.get()) sound->PlaySoundClear();
}

void StageClearScript::step(ZUVBoyScript& boy) {
  const int t = intClearFrame;
  // The wipe: the mask opens from the top row down.
  if (t < WIPE_FRAMES) {
    const int h = boy.BG_PIXELS_H;
    // One frame's lower bound is the next frame's upper bound, so integer rounding leaves no gap
    // or overlap. With 120 rows and 12 frames, t = 0 opens 110 to 120 and t = 11 opens 0 to 10.
    int hi = h - h * t / WIPE_FRAMES;
    int lo = t + 1 >= WIPE_FRAMES ? 0 : h - h * (t + 1) / WIPE_FRAMES;
    intClosedPixels -= boy.openMaskRows(lo, hi);
    if (t + 1 >= WIPE_FRAMES && PROGRESS_VALUE) PROGRESS_VALUE->text = "100 %";
  }
  // The actors fade out, then go.
  if (t < FADE_FRAMES) {
    // Counting from t + 1 makes the last frame reach 0: over 10 frames, 0.9 down to 0.
    float left = 1.f - static_cast<float>(t + 1) / static_cast<float>(std::max(FADE_FRAMES, 1));
    for (auto& f : m_fading)
      for (auto& [renderer, alpha] : f.renderers)
        if (renderer) renderer->color.a = alpha * left;
    if (t + 1 >= FADE_FRAMES) {
      for (auto& f : m_fading)
        if (f.object) f.object->destroy();
      m_fading.clear();
    }
  }
  // The hero flies off along its firing line, faster every frame, and is gone.
  if (t < FLY_FRAMES) {
    engine::Object& hero = boy.object();
    // The steps grow by 8 units: 8, 16, 24 and so on, 1088 in all over 16 frames.
    hero.setLocalPosition(hero.localPosition() + m_flyStep * (8.f * static_cast<float>(t + 1)));
    if (t + 1 >= FLY_FRAMES) {
      // The hero is hidden, not destroyed: update returns early without its script, and the photos
      // due at FLY_FRAMES would not come up.
      std::vector<engine::Object*> todo{&hero};
      while (!todo.empty()) {
        engine::Object* o = todo.back();
        todo.pop_back();
        if (auto* r = o->get<engine::SpriteRenderer>()) r->setEnabled(false);
        for (engine::Object* c : o->children()) todo.push_back(c);
      }
    }
  }
  // The round's four photos, once the stage's own picture stands clear.
  if (t == FLY_FRAMES && ROUND) {
    // Equality makes this run once, on the frame after the last flight step.
    engine::Image* images[] = {ROUND_1.get(), ROUND_2.get(), ROUND_3.get(), ROUND_4.get()};
    for (size_t i = 0; i < m_round.size() && i < 4; ++i)
      if (images[i])
        images[i]->sprite =
            m_round[i] ? m_round[i] : engine().assets().builtinSprite("content_default");
    ROUND->setActive(true);
  }
}

}  // namespace peekshot::game
