/*
 * Ties the photo views' layout to the pixels taken from the screen: the scaling of the design area
 * and the position of the capture block both derive from the screen's width, so they have to
 * change together.
 */
#include "game/photo/capture_block.h"

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/photo/slot_picture.h"

namespace peekshot::game::capture_block {

namespace {
constexpr float kDesignWidth = 640.f, kDesignHeight = 960.f;
}  // namespace

void placeDesignArea(engine::Object& content, int screenWidth) {
  const float s = kDesignWidth / static_cast<float>(screenWidth);
  content.setLocalScale({s, s, s});
  content.setLocalPosition(
      {-(kDesignWidth - kDesignWidth * s) * 0.5f, (kDesignHeight - kDesignHeight * s) * 0.5f, 0});
}

engine::IntRect rect(int width, int height) {
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  // The gap above the centred design area: on 1080 x 1920 the area is 1620 high, so T is 150. On a
  // wider screen T is negative and the block lies partly or wholly above the top edge.
  const int T = static_cast<int>((H + (W / -kDesignWidth) * kDesignHeight) * 0.5f);
  const int side = slot_picture::kPhotoSize;
  return {0, height - side - T, side, side};
}

std::optional<engine::Bitmap> read(engine::Renderer* renderer, engine::IntRect block) {
  if (!renderer) return std::nullopt;
  std::optional<engine::Bitmap> pixels = renderer->readScreen(block);
  if (!pixels) return std::nullopt;
  for (size_t i = 3; i < pixels->rgba.size(); i += 4) pixels->rgba[i] = 255;
  return pixels;
}

}  // namespace peekshot::game::capture_block
