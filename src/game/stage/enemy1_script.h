#pragma once

#include "game/stage/enemy_script.h"

namespace peekshot::game {

// The common enemy of patterns 1 and 2; a kill scores kKillScore.
class Enemy1Script : public EnemyScript {
 public:
  static constexpr int kKillScore = 5;
  static void describe(engine::Describe<Enemy1Script>& d);

 protected:
  int killScore() const override { return kKillScore; }
};

}  // namespace peekshot::game
