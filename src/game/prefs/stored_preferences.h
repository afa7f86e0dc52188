#pragma once

#include <string>
#include <vector>

namespace peekshot::engine {
class PreferenceStore;
class Random;
}  // namespace peekshot::engine

namespace peekshot::game {

// The store sequence every game controller runs when it starts, and the writes that
// belong to it. Each operation saves before it returns.
struct StoredPreferences {
  // Writes the fourteen first-run keys in their order and saves. Photo slots, the slot
  // count and the extra lives are never touched.
  static void seed(engine::PreferenceStore& store);
  // Steps 1 to 3: seeding when "INITIAL" is absent, again when `resetData`, and the
  // `clearData` reset of score and level (keeping an existing hi-score).
  static void runStartSequence(engine::PreferenceStore& store, bool resetData, bool clearData);
  // Four distinct slot numbers from 1 to 12 for "CONTENT_1" … "CONTENT_4".
  static void randomContent(engine::PreferenceStore& store, engine::Random& random);
  // The same draw with `preferred` slots taken first, in random order, and the rest drawn
  // as above among the others; with none preferred it is the draw above, draw for draw.
  // The preferred slots go to `firstStage` first (the stage about to be played), then to
  // the other stages in order.
  static void randomContent(engine::PreferenceStore& store, engine::Random& random,
                            std::vector<int> preferred, int firstStage = 1);
  // The slots (1 to 12) whose picture is the user's own: not empty and not `builtin`,
  // the text of the default photo that seeds empty slots.
  static std::vector<int> ownSlots(const engine::PreferenceStore& store,
                                   const std::string& builtin);
  // The score award: capped at 99,999,999, the hi-score follows. Returns the new score.
  static int addScore(engine::PreferenceStore& store, int oldScore, int award, int& hiScore);
  // "SOUND" is on only when it is exactly 1.
  static bool soundOn(const engine::PreferenceStore& store);
  // A stored volume ("MUSIC_VOLUME", "EFFECTS_VOLUME"): 0 to 100, 100 when never set.
  static int volume(const engine::PreferenceStore& store, const char* key);
  // The same as a factor 0..1.
  static float musicVolume(const engine::PreferenceStore& store);
  static float effectsVolume(const engine::PreferenceStore& store);
};

}  // namespace peekshot::game
