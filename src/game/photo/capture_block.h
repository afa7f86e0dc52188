#pragma once

#include <optional>

#include "engine/core/vec.h"
#include "engine/render/bitmap.h"

namespace peekshot::engine {
class Object;
class Renderer;
}  // namespace peekshot::engine

// Where the photo views lay out and what part of the screen becomes the photo: the camera
// view and the web view share one design area and one capture block.
namespace peekshot::game::capture_block {

// The photo views are laid out on a 640 x 960 design area: scaled to the screen's width,
// with its top-left corner kept in place.
void placeDesignArea(engine::Object& content, int screenWidth);

// The capture block of a W x H screen: the top-left photo-sized block of the design area,
// counted from the bottom edge of the screen.
engine::IntRect rect(int width, int height);

// The pixels of the finished frame inside `block`, opaque (the screen has no transparency);
// the part of the block off the screen is black. Nothing without a renderer or when the frame
// cannot be read.
std::optional<engine::Bitmap> read(engine::Renderer* renderer, engine::IntRect block);

}  // namespace peekshot::game::capture_block
