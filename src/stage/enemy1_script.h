#pragma once

#include "stage/enemy_script.h"

namespace peekshot::game {

// The common enemy of patterns 1 and 2; a kill scores kKillScore.
class Enemy1Script : public EnemyScript {
 public:
  static constexpr int kKillScore = 5;
  static void describe(platform::Describe<Enemy1Script>& d);

 protected:
  int killScore() const override { return kKillScore; }
};

}  // namespace peekshot::game
