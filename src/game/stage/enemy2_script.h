#pragma once

#include "game/stage/enemy_script.h"

namespace peekshot::game {

// The enemy of pattern 3, whose every member fires; a kill scores kKillScore.
class Enemy2Script : public EnemyScript {
 public:
  static constexpr int kKillScore = 10;
  static void describe(engine::Describe<Enemy2Script>& d);

 protected:
  int killScore() const override { return kKillScore; }
};

}  // namespace peekshot::game
