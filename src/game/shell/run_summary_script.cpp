/*
 * Carries the account of a play to the game-over screen through the preference store. beginPlay
 * notes the score a run starts from, carryOn tells the next beginPlay to keep that note, and
 * record writes the gain, the uncovered share, the scene name and an encoded picture. start later
 * reads these back and has a worker decode the picture, while the retry button opens the stored
 * scene.
 */
#include "game/shell/run_summary_script.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/worker_pool.h"
#include "engine/render/bitmap.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/image_codec.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/photo/slot_picture.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

namespace {
// Where the picture was still covered: the cover's deep plum.
constexpr uint8_t kClosedRgb[3] = {0x2a, 0x1d, 0x4a};

// Compares whole names, so "Stage", which the play button opens, does not count as a play scene.
bool isPlayScene(const std::string& name) {
  for (const char* s : {"Stage1", "Stage2", "Stage3", "Stage4"})
    if (name == s) return true;
  return false;
}

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f);
}

// The stage picture as the mask left it, kPictureSize square, rows from the top.
engine::Bitmap partialPicture(const ZUVBoyScript& boy) {
  const int side = RunSummaryScript::kPictureSize;
  engine::Bitmap out;
  out.width = out.height = side;
  // Filling with 0xff makes every pixel opaque; the loops below write only red, green and blue.
  out.rgba.assign(static_cast<size_t>(side) * side * 4, 0xff);
  // Stays null when the background or its renderer is absent, and the whole result is then drawn
  // as covered.
  const engine::Sprite* picture = nullptr;
  if (boy.BG_CONTENT)
    if (auto* display = boy.BG_CONTENT->get<engine::SpriteRenderer>())
      picture = display->sprite.get();
  const int w = boy.BG_PIXELS_W, h = boy.BG_PIXELS_H;
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      uint8_t* px = &out.rgba[(static_cast<size_t>(r) * side + c) * 4];
      // The pixel's centre, as a share of the picture from the bottom-left corner.
      float u = (c + 0.5f) / side, v = 1.f - (r + 0.5f) / side;
      // Mask rows count from the bottom, output rows from the top. With a 256 by 256 mask, column
      // 0 gives u = 0.5 / 128 and mx = 1, while row 0 gives v = 127.5 / 128 and my = 255.
      int mx = static_cast<int>(u * w), my = static_cast<int>(v * h);
      // A mask cell of all zeros is still covered. The range and size tests come before the
      // lookup, so a mask whose length does not fit its stated size counts as covered and is not
      // indexed.
      bool open =
          mx >= 0 && my >= 0 && mx < w && my < h &&
          boy.COLOR_BG_PIXELs.size() == static_cast<size_t>(w) * h &&
          boy.COLOR_BG_PIXELs[static_cast<size_t>(my) * w + mx] != engine::Color{0, 0, 0, 0};
      if (open && picture && picture->texture) {
        // The sprite may be one part of a larger texture, so the offset is added. Using the shares
        // u and v lets the mask and the picture differ in size.
        const auto& region = picture->region;
        engine::Color p = picture->texture->getPixel(region.x + static_cast<int>(u * region.w),
                                                     region.y + static_cast<int>(v * region.h));
        px[0] = byte(p.r);
        px[1] = byte(p.g);
        px[2] = byte(p.b);
      } else {
        px[0] = kClosedRgb[0];
        px[1] = kClosedRgb[1];
        px[2] = kClosedRgb[2];
      }
    }
  return out;
}
}  // namespace

RunSummaryScript::RunSummaryScript() = default;
RunSummaryScript::~RunSummaryScript() {
  for (engine::JobHandle& job : m_tasks) job.cancel();
}

void RunSummaryScript::describe(engine::Describe<RunSummaryScript>& d) {
  using R = RunSummaryScript;
  d.field("SCRIPT_MAIN_GAME", &R::SCRIPT_MAIN_GAME)
      .field("TEXT_RUN", &R::TEXT_RUN)
      .field("IMAGE_PICTURE", &R::IMAGE_PICTURE);
  d.method("OnButtonRetryPressed", &R::OnButtonRetryPressed);
}

// The chained flag is used up here, so one clear carries over one start. Say a stage opens at 300:
// kRunFrom is 300. After carryOn the next stage opens at 500 and kRunFrom stays 300; a game over
// at 650 then records 350.
void RunSummaryScript::beginPlay(engine::Engine& engine, int score) {
  auto& store = engine.store();
  if (store.getInt(keys::kRunChained, 0) != 1) store.setInt(keys::kRunFrom, score);
  store.setInt(keys::kRunChained, 0);
  store.save();
}

// Has to run before the next play scene calls beginPlay, or that stage would count as a new run.
void RunSummaryScript::carryOn(engine::Engine& engine) {
  engine.store().setInt(keys::kRunChained, 1);
  engine.store().save();
}

void RunSummaryScript::record(engine::Engine& engine, const ZUVBoyScript& boy, int score) {
  auto& store = engine.store();
  // Held at zero in case the stored starting score is above the present one.
  score = std::max(0, score - store.getInt(keys::kRunFrom, 0));
  long long total = static_cast<long long>(boy.BG_PIXELS_W) * boy.BG_PIXELS_H;
  // Cut, not rounded: 1500 of 4000 gives 37. An empty mask gives 0 instead of a division by zero,
  // and 100LL keeps the product from overflowing an int.
  int percent = total > 0 ? static_cast<int>(boy.intTarget * 100LL / total) : 0;
  store.setInt(keys::kLastScore, score);
  store.setInt(keys::kLastUncovered, percent);
  engine::Scene* active = engine.scenes().active();
  store.setString(keys::kLastScene, active ? active->name() : "");
  store.setString(keys::kLastPicture,
                  slot_picture::encode(engine.services().image(), partialPicture(boy)));
  store.save();
}

// The stored name is checked before it is used as a swap target; one that is not a play scene
// gives the first stage.
std::string RunSummaryScript::lastStage(engine::Engine& engine) {
  std::string name = engine.store().getString(keys::kLastScene, "");
  return isPlayScene(name) ? name : "Stage1";
}

void RunSummaryScript::start() {
  auto& store = engine().store();
  if (TEXT_RUN)
    TEXT_RUN->text = engine::tr(engine().services(), "SCORE {}\nUNCOVERED {} %",
                                {std::to_string(store.getInt(keys::kLastScore, 0)),
                                 std::to_string(store.getInt(keys::kLastUncovered, 0))});
  std::string text = store.getString(keys::kLastPicture, "");
  if (!IMAGE_PICTURE || text.empty()) return;
  // The store's bytes are read like any picture from outside: bounded, off the frame.
  const engine::ImageCodec* codec = &engine().services().image();
  // The completion captures this Ref rather than the component, and tests it again when the result
  // arrives.
  engine::Ref<engine::Image> image(IMAGE_PICTURE.get());
  m_tasks.push_back(engine().services().workers().submit(
      [codec, text = std::move(text)](const engine::JobToken&) {
        return slot_picture::decodeBitmap(*codec, text,
                                          engine::DecodeBudget::shownAt(kPictureSize, kPictureSize))
            .image;
      },
      [image](std::optional<engine::Bitmap> bitmap) {
        // A failed decode changes neither sprite nor colour, so the image stays as the scene set
        // it up.
        if (!bitmap || !image) return;
        image->sprite = slot_picture::toSprite(*bitmap, "last picture");
        image->color = engine::Color::white();
      }));
}

void RunSummaryScript::OnButtonRetryPressed() {
  if (MainGameScript* game = SCRIPT_MAIN_GAME.get()) game->swapTo(lastStage(engine()));
}

}  // namespace peekshot::game
