#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {
class Engine;
class Object;
struct Sprite;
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
//
// Two profiles. The sharp one reads the actors' own state: their paths and sweeps, their
// contact boxes, the hero's blink after a hit, and reacts within a quarter of a second.
// The human one plays as a person does: it sees the screen 6 frames late and plans around
// that lag from the motion it saw, notices a new actor only 10 frames after it appears,
// keeps clear of the pictures as drawn (not of the smaller contact boxes), watches the 4
// nearest threats, and knows nothing the screen does not show.
struct PilotProfile {
  int lagFrames = 0;
  int reactionFrames = 7;
  size_t attention = 8;
  bool drawnBounds = false;  // dodge the pictures' bounds, not the contact boxes
  bool readsState = true;    // reads paths, sweeps and the blink count
  static PilotProfile sharp() { return {}; }
  static PilotProfile human() { return {6, 10, 4, true, false}; }
};

class DemoPilot {
 public:
  explicit DemoPilot(engine::Engine& engine, PilotProfile profile = PilotProfile::sharp())
      : m_engine(engine), m_profile(profile) {}
  // Feeds this frame's input; call it once per frame before the engine steps.
  void drive();

  // The picture is cut into kCells × kCells squares of the brush's size (40 units); the
  // pilot flies to squares that are less than kDoneFraction open.
  static constexpr int kCells = 16;
  static constexpr float kDoneFraction = 0.85f;
  // How far ahead, in frames, the pilot looks for danger (a second), and how
  // long a new actor goes unnoticed (a person's reaction time, a quarter of a second).
  static constexpr int kHorizon = 30;
  static constexpr int kReactionFrames = PilotProfile{}.reactionFrames;
  // A person keeps an eye on a handful of things at once: the nearest ones.
  static constexpr size_t kAttention = PilotProfile{}.attention;

  // A thing that hurts on contact, and where its box will be in each of the next frames.
  struct Threat {
    std::array<engine::Vec2, kHorizon + 1> centre;
    engine::Vec2 half;
  };

  // The hero's step this frame, given its position, box and the threats ahead: the safest
  // of the candidate steps, and among the safe ones the one that gets nearest the goal.
  // `graceFrames`: frames in which a contact costs nothing (the hero blinks after a hit).
  // Bounds are the hero's movement bounds; `cap` the largest step per axis.
  // Where a picture was on screen in one frame.
  struct Sighting {
    int64_t frame;
    engine::Vec2 centre;
    engine::Vec2 half;
  };
  // A threat as a person foresees it in frame `now`, seeing the screen `lag` frames late:
  // from the latest sighting at least that old it moves on as it was seen to move (the
  // sighting before gives the motion). False when nothing is that old yet.
  static bool foresee(const std::vector<Sighting>& seen, int64_t now, int lag, Threat& out);

  static engine::Vec2 chooseStep(engine::Vec2 hero, engine::Vec2 boxOffset, engine::Vec2 boxHalf,
                                 engine::Vec2 goal, const std::vector<Threat>& threats,
                                 int graceFrames, engine::Vec2 boundsMin, engine::Vec2 boundsMax,
                                 engine::Vec2 cap);

 private:
  void play();
  void tap(const char* objectName);
  std::vector<Threat> threats();
  std::vector<Threat> seenThreats();
  void keepNearest(std::vector<Threat>& out);
  // The opaque part of a sprite as drawn at an object: its centre and half size in world
  // units; false when the object draws nothing.
  bool drawnBox(const engine::Object& o, engine::Vec2& centre, engine::Vec2& half);
  engine::Vec2 pickGoal(const ZUVBoyScript& boy);
  void countOpenCells(const ZUVBoyScript& boy);

  engine::Engine& m_engine;
  PilotProfile m_profile;
  // What the screen showed of each actor, by object id: where its picture was, by frame.
  std::unordered_map<uint64_t, std::vector<Sighting>> m_sightings;
  // The opaque bounds of each picture, in its texture's pixels (x0, y0, x1, y1).
  std::unordered_map<const engine::Sprite*, std::array<int, 4>> m_opaque;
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
