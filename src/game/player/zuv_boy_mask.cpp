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
// The picture of a photo slot, stretched to an opaque 512 x 512 picture; no pixels when the
// slot's text is not a picture we can read, and `problem` says why. The slot's bytes came
// from outside, so the decode is bounded by what is shown: a huge picture is reduced while
// it decodes and never exists at its full size. Any thread.
ZUVBoyScript::SlotPicture pictureOfSlot(const engine::ImageCodec& codec, std::string text) {
  auto decoded = slot_picture::decodeBitmapTaking(
      codec, std::move(text), engine::DecodeBudget::shownAt(kPicture, kPicture));
  if (!decoded.image) return {{}, std::move(decoded.problem)};
  engine::RenderTarget target(kPicture, kPicture);
  target.clear({0, 0, 0, 1});
  target.drawStretched(*decoded.image, {0, 0, kPicture, kPicture});
  return {target.pixels(), {}};
}

engine::SpriteRef spriteOf(const std::vector<uint8_t>& rgba) {
  auto texture =
      std::make_shared<engine::Texture>(kPicture, kPicture, engine::TextureFormat::RGB24);
  texture->setWrap(engine::WrapMode::Clamp);
  texture->assign(kPicture, kPicture, rgba.data());
  return engine::Sprite::create(texture, {0, 0, kPicture, kPicture}, {0.5f, 0.5f}, 1);
}
}  // namespace

engine::Routine ZUVBoyScript::LoadPhoto() {
  // Shown a tenth of a second after the start, as soon as it is decoded.
  const double shownFrom = engine().time().time + 0.1;
  // By the next frame the controller's start has drawn this start's stage pictures.
  co_await engine::nextFrame();
  const int slot = engine().store().getInt(keys::content(CONTENT_ID), 0);
  std::string text = engine().store().getString(keys::cameraImage(slot), "");
  m_photo.reset();
  m_photoJob.cancel();
  const bool decoding = !text.empty();
  if (decoding) {
    // Decoded on the workers, so that a large photo never holds up a frame of the stage.
    const engine::ImageCodec* codec = &engine().services().image();
    engine::Ref<ZUVBoyScript> self(this);
    m_photoJob = engine().services().workers().submit(
        [codec, text = std::move(text)](const engine::JobToken&) mutable {
          return pictureOfSlot(*codec, std::move(text));
        },
        [self](SlotPicture done) {
          if (ZUVBoyScript* boy = self.get()) boy->m_photo = std::move(done);
        });
  }
  co_await engine::until([this, shownFrom, decoding] {
    return engine().time().time + 1e-9 >= shownFrom && (!decoding || m_photo.has_value());
  });
  engine::SpriteRef sprite;
  if (m_photo && !m_photo->rgba.empty())
    sprite = spriteOf(m_photo->rgba);
  else if (m_photo)
    engine().log().line(slot_picture::problemLine(slot, m_photo->problem));
  m_photo.reset();
  if (!sprite) sprite = engine().assets().builtinSprite("content_default");
  if (BG_CONTENT)
    if (auto* display = BG_CONTENT->get<engine::SpriteRenderer>()) display->sprite = sprite;
}

}  // namespace peekshot::game
