#pragma once

#include "engine/core/component.h"

namespace peekshot::game {

// The player as the stage's spawner sees it: whether it is hurt (a healing item is then
// worth spawning) and the height it flies at (a line of enemies forms there).
class RoundPlayer : public engine::Component {
 public:
  virtual bool isHurt() const = 0;
  virtual float height() const = 0;
};

}  // namespace peekshot::game
