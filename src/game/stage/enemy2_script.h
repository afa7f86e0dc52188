#pragma once

#include "game/stage/enemy_script.h"

namespace peekshot::game {

// The enemy of pattern 3, whose every member fires; a kill scores kKillScore. It logs its
// x and the player's while it flies on past the player.
class Enemy2Script : public EnemyScript {
 public:
  static constexpr int kKillScore = 10;
  static void describe(engine::Describe<Enemy2Script>& d);

 protected:
  int killScore() const override { return kKillScore; }
  void diagnose(const GameRound& game) override;
};

}  // namespace peekshot::game
