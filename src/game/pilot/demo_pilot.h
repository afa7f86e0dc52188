#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {
class Engine;
}  // namespace peekshot::engine

namespace peekshot::game {

class ZUVBoyScript;

// Plays the game by itself, through the same input a player gives. On a play scene it
// holds the pointer down (so the hero fires all the time) and drags the hero by at most
// the hero's own step per frame: towards the nearest part of the picture that is still
// covered, and away from whatever would touch the hero within the next second or so. It
// sees what a player sees: where the actors are and where they are heading, and which
// parts of the picture are open. On the title, the stage select and the game-over screen
// it taps the way back into a stage. `--demo`, the playtest, benchmarks and soak runs use it.
class DemoPilot {
 public:
  explicit DemoPilot(engine::Engine& engine) : m_engine(engine) {}
  // Feeds this frame's input; call it once per frame before the engine steps.
  void drive();

  // The picture is cut into kCells × kCells squares of the brush's size (40 units); the
  // pilot flies to squares that are less than kDoneFraction open.
  static constexpr int kCells = 16;
  static constexpr float kDoneFraction = 0.85f;
  // How far ahead, in frames, the pilot looks for danger (a second), and how
  // long a new actor goes unnoticed (a person's reaction time, a quarter of a second).
  static constexpr int kHorizon = 30;
  static constexpr int kReactionFrames = 7;
  // A person keeps an eye on a handful of things at once: the nearest ones.
  static constexpr size_t kAttention = 8;

  // A thing that hurts on contact, and where its box will be in each of the next frames.
  struct Threat {
    std::array<engine::Vec2, kHorizon + 1> centre;
    engine::Vec2 half;
  };

  // The hero's step this frame, given its position, box and the threats ahead: the safest
  // of the candidate steps, and among the safe ones the one that gets nearest the goal.
  // `graceFrames`: frames in which a contact costs nothing (the hero blinks after a hit).
  // Bounds are the hero's movement bounds; `cap` the largest step per axis.
  static engine::Vec2 chooseStep(engine::Vec2 hero, engine::Vec2 boxOffset, engine::Vec2 boxHalf,
                                 engine::Vec2 goal, const std::vector<Threat>& threats,
                                 int graceFrames, engine::Vec2 boundsMin, engine::Vec2 boundsMax,
                                 engine::Vec2 cap);

 private:
  void play();
  void tap(const char* objectName);
  std::vector<Threat> threats();
  engine::Vec2 pickGoal(const ZUVBoyScript& boy);
  void countOpenCells(const ZUVBoyScript& boy);

  engine::Engine& m_engine;
  bool m_holding = false;
  engine::Vec2 m_pointer;
  int64_t m_lastTap = -1000;
  int64_t m_releaseAt = -1;
  // Open fraction of each square, refreshed every few frames; and the square flown to.
  std::array<float, kCells * kCells> m_open{};
  int64_t m_countedAt = -1000;
  int m_goalCell = -1;
  int m_row = 0;  // the row being swept, -1 once every row has had its turn
  int m_direction = 1;
  const void* m_boy = nullptr;  // the hero the state above belongs to
  // When the pilot first saw each actor, by object id.
  std::unordered_map<uint64_t, int64_t> m_firstSeen;
};

}  // namespace peekshot::game
