#pragma once

namespace peekshot::platform {
class PreferenceStore;
class Random;
}  // namespace peekshot::platform

namespace peekshot::game {

// The store sequence every game controller runs when it starts, and the writes that
// belong to it. Each operation saves before it returns.
struct StoredPreferences {
  // Writes the fourteen first-run keys in their order and saves. Photo slots, the slot
  // count and the extra lives are never touched.
  static void seed(platform::PreferenceStore& store);
  // Steps 1 to 3: seeding when "INITIAL" is absent, again when `resetData`, and the
  // `clearData` reset of score and level (keeping an existing hi-score).
  static void runStartSequence(platform::PreferenceStore& store, bool resetData, bool clearData);
  // Four distinct slot numbers from 1 to 12 for "CONTENT_1" … "CONTENT_4".
  static void randomContent(platform::PreferenceStore& store, platform::Random& random);
  // The score award: capped at 99,999,999, the hi-score follows. Returns the new score.
  static int addScore(platform::PreferenceStore& store, int oldScore, int award, int& hiScore);
  // "SOUND" is on only when it is exactly 1.
  static bool soundOn(const platform::PreferenceStore& store);
};

}  // namespace peekshot::game
