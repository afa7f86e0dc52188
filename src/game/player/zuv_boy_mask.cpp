// The photo-reveal mask: a closed mask over the stage's hidden picture that the player
// opens brush by brush, and the picture load.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/render_target.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/image_codec.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/photo/slot_picture.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"

namespace peekshot::game {

using engine::Color;

namespace {
constexpr int kBrush = 32;
constexpr int kPicture = 512;
const Color kClosed{0, 0, 0, 0};
}  // namespace

void ZUVBoyScript::setUpMask() {
  const int w = BG_PIXELS_W, h = BG_PIXELS_H;
  intTarget = 0;
  intMaxTarget = static_cast<int>(static_cast<long long>(w) * h * 90 / 100);
  COLOR_BG_PIXELs.assign(static_cast<size_t>(std::max(0, w)) * std::max(0, h), kClosed);
  COLOR_BG_POINTs.assign(kBrush * kBrush, kClosed);
  if (TEXTURE_BG_POINT)
    for (int y = 0; y < kBrush; ++y)
      for (int x = 0; x < kBrush; ++x)
        COLOR_BG_POINTs[y * kBrush + x] = TEXTURE_BG_POINT->getPixel(x, y);

  textureBGPixels = std::make_shared<engine::Texture>(w, h);
  textureBGPixels->setWrap(engine::WrapMode::Clamp);
  textureBGPixels->setFilter(engine::FilterMode::Point);
  // The same as writing the all-closed pixels one by one, a quarter million fewer conversions.
  textureBGPixels->fill(kClosed);
  textureBGPixels->apply();
  if (BG_MASK) {
    BG_MASK->sprite = engine::Sprite::create(textureBGPixels, {0, 0, w, h}, {0.5f, 0.5f}, 1);
    float s = w > 0 ? static_cast<float>(BG_SPRITE_W) / w : 1;
    BG_MASK->object().setLocalScale({s, s, 1});
  }
}

bool ZUVBoyScript::stageToTouchArea(engine::Engine& engine, const engine::RectTransform& touchArea,
                                    engine::Vec2 stage, engine::Vec2 stageSize,
                                    engine::Vec2& local) {
  if (stageSize.x == 0 || stageSize.y == 0) return false;
  auto screen = engine.screen();
  engine::Vec2 pixel{(stage.x + stageSize.x / 2) * screen.width / stageSize.x,
                     (stage.y + stageSize.y / 2) * screen.height / stageSize.y};
  return engine.ui().screenPointToLocalPointInRectangle(touchArea.object(), pixel, local);
}

void ZUVBoyScript::PointMask(engine::Vec2 local) {
  if (!textureBGPixels) return;
  const int w = BG_PIXELS_W, h = BG_PIXELS_H;
  float s = static_cast<float>(BG_PIXELS_W) / static_cast<float>(BG_SPRITE_W);
  int py = static_cast<int>(s * (local.y + BG_SPRITE_H * 0.5f));
  int px = static_cast<int>(s * (local.x + BG_SPRITE_W * 0.5f));
  for (int y = py; y < py + kBrush; ++y)
    for (int x = px; x < px + kBrush; ++x) {
      if (x < 0 || x >= w || y < 0 || y >= h) continue;
      const Color& b = COLOR_BG_POINTs[(y - py) * kBrush + (x - px)];
      Color& pixel = COLOR_BG_PIXELs[static_cast<size_t>(y) * w + x];
      if (b != kClosed && pixel == kClosed) {
        pixel = b;
        textureBGPixels->setPixel(x, y, b);
        ++intTarget;
      }
    }
  // Marks only the changed rectangle; the renderer uploads it once, before the next draw.
  textureBGPixels->apply();

  GameRound* game = SCRIPT_MAIN_GAME.get();
  if (intTarget >= intMaxTarget) {
    intTarget = intMaxTarget;
    static const char* const names[] = {"STAGE1", "STAGE2", "STAGE3", "STAGE4"};
    int stage = 1;
    for (int n = 0; n < 4; ++n)
      if (NEXT_SCENE == names[n]) stage = n + 1;
    if (UI_STATUS)
      UI_STATUS->text = engine::tr(engine().services(), "STAGE {}", {std::to_string(stage)});
    if (game) {
      switch (stage) {
        case 2:
          game->completeStage(2);
          break;
        case 3:
          game->completeStage(3);
          break;
        case 4:
          game->completeStage(4);
          break;
        default:
          game->completeStage(1);
          break;
      }
    }
  }
  if (game) game->updateStageProgress(intTarget, intMaxTarget);
}

int ZUVBoyScript::openMaskRows(int fromRow, int toRow) {
  if (!textureBGPixels) return 0;
  const int w = BG_PIXELS_W;
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, BG_PIXELS_H);
  const Color open{1, 1, 1, 1};
  int opened = 0;
  for (int y = fromRow; y < toRow; ++y)
    for (int x = 0; x < w; ++x) {
      Color& pixel = COLOR_BG_PIXELs[static_cast<size_t>(y) * w + x];
      if (pixel != kClosed) continue;
      pixel = open;
      textureBGPixels->setPixel(x, y, open);
      ++opened;
    }
  if (opened > 0) textureBGPixels->apply();
  return opened;
}

int ZUVBoyScript::closedMaskPixels() const {
  return static_cast<int>(std::count(COLOR_BG_PIXELs.begin(), COLOR_BG_PIXELs.end(), kClosed));
}

namespace {
// The picture of a photo slot, stretched to an opaque 512 x 512 sprite; null when the
// slot is empty or its text is not a picture we can read, with one log line saying why.
// The slot's bytes came from outside, so the decode is bounded by what is shown: a huge
// picture is reduced while it decodes and never exists at its full size.
engine::SpriteRef decodeSlot(const engine::ImageCodec& codec, int slot, const std::string& text,
                             engine::Log& log) {
  if (text.empty()) return nullptr;
  auto decoded =
      slot_picture::decodeBitmap(codec, text, engine::DecodeBudget::shownAt(kPicture, kPicture));
  if (!decoded.image) {
    log.line(slot_picture::problemLine(slot, decoded.problem));
    return nullptr;
  }
  engine::RenderTarget target(kPicture, kPicture);
  target.clear({0, 0, 0, 1});
  target.drawStretched(*decoded.image, {0, 0, kPicture, kPicture});
  auto texture =
      std::make_shared<engine::Texture>(kPicture, kPicture, engine::TextureFormat::RGB24);
  texture->setWrap(engine::WrapMode::Clamp);
  texture->assign(kPicture, kPicture, target.pixels().data());
  return engine::Sprite::create(texture, {0, 0, kPicture, kPicture}, {0.5f, 0.5f}, 1);
}
}  // namespace

engine::Routine ZUVBoyScript::LoadPhoto() {
  // By now the controller's start has drawn this start's stage pictures.
  co_await engine::seconds(0.1);
  auto& store = engine().store();
  int slot = store.getInt(keys::content(CONTENT_ID), 0);
  engine::SpriteRef picture =
      decodeSlot(engine().services().image(), slot, store.getString(keys::cameraImage(slot), ""),
                 engine().log());
  if (!picture) picture = engine().assets().builtinSprite("content_default");
  if (BG_CONTENT)
    if (auto* display = BG_CONTENT->get<engine::SpriteRenderer>()) display->sprite = picture;
}

}  // namespace peekshot::game
