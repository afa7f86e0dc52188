/*
 * Sets up, draws and updates the saved game values in a `PreferenceStore` the caller passes in,
 * keeping nothing between calls. `runStartSequence` fills a new store through `seed`,
 * `randomContent` deals picture slots to the stages, and `ownSlots` yields a list fit to be its
 * preferred slots. Each group of writes ends in one `save`.
 */
#include "game/prefs/stored_preferences.h"

#include <algorithm>
#include <array>

#include "engine/core/random.h"
#include "engine/services/preference_store.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::game {

void StoredPreferences::seed(engine::PreferenceStore& store) {
  store.setInt(keys::kInitial, 1);
  store.setInt(keys::kScore, 0);
  store.setInt(keys::kMode, 0);
  store.setInt(keys::kLevel, 0);
  store.setInt(keys::kHiScore, 0);
  store.setInt(keys::kSound, 1);
  store.setInt(keys::unlockStage(1), 1);
  for (int n = 2; n <= keys::kStageCount; ++n) store.setInt(keys::unlockStage(n), 0);
  // Stages 1 to 4 get slots 0 to 3 here, while the free draw in `randomContent` takes 1 to 12.
  // Photos and volumes are left as they are.
  for (int n = 1; n <= keys::kStageCount; ++n) store.setInt(keys::content(n), n - 1);
  store.save();
}

void StoredPreferences::runStartSequence(engine::PreferenceStore& store, bool resetData,
                                         bool clearData) {
  // The key's presence counts, not its value.
  if (!store.hasKey(keys::kInitial)) seed(store);
  if (resetData) seed(store);
  // Clears score and level but keeps an existing high score and the unlocked stages.
  if (clearData) {
    store.setInt(keys::kScore, 0);
    store.setInt(keys::kLevel, 0);
    if (!store.hasKey(keys::kHiScore)) store.setInt(keys::kHiScore, 0);
    store.save();
  }
}

void StoredPreferences::randomContent(engine::PreferenceStore& store, engine::Random& random) {
  randomContent(store, random, {});
}

void StoredPreferences::randomContent(engine::PreferenceStore& store, engine::Random& random,
                                      std::vector<int> preferred, int firstStage) {
  std::array<int, keys::kStageCount> slots{};
  size_t first = 0;
  // Erasing each pick keeps it from being dealt twice. The list is a copy, so the caller's stays
  // whole.
  for (; first < slots.size() && !preferred.empty(); ++first) {
    auto k = static_cast<size_t>(random.range(0, static_cast<int>(preferred.size())));
    slots[first] = preferred[k];
    preferred.erase(preferred.begin() + static_cast<long>(k));
  }
  for (size_t i = first; i < slots.size(); ++i) {
    int v;
    // Redraws while the slot is already among those dealt, preferred ones included. At most 3 of
    // the 12 are taken, so a free one is always left.
    do v = random.range(1, keys::kSlotCount + 1);
    while (std::find(slots.begin(), slots.begin() + static_cast<long>(i), v) !=
           slots.begin() + static_cast<long>(i));
    slots[i] = v;
  }
  // Drawn in stage order, or from `firstStage` on when there are slots to prefer.
  std::array<int, keys::kStageCount> stages{};
  for (int i = 0; i < keys::kStageCount; ++i) stages[static_cast<size_t>(i)] = i + 1;
  // Moves `firstStage` to the front and keeps the others in order: 3 gives 3, 1, 2, 4, so stage 3
  // gets the first preferred slot.
  if (first > 0 && firstStage >= 1 && firstStage <= keys::kStageCount)
    std::rotate(stages.begin(), stages.begin() + firstStage - 1, stages.begin() + firstStage);
  for (size_t i = 0; i < slots.size(); ++i) store.setInt(keys::content(stages[i]), slots[i]);
  store.save();
}

std::vector<int> StoredPreferences::ownSlots(const engine::PreferenceStore& store,
                                             const std::string& builtin) {
  std::vector<int> own;
  for (int n = 1; n <= keys::kSlotCount; ++n) {
    std::string text = store.getString(keys::cameraImage(n), "");
    // The built-in picture does not count as the user's own.
    if (!text.empty() && text != builtin) own.push_back(n);
  }
  return own;
}

int StoredPreferences::addScore(engine::PreferenceStore& store, int oldScore, int award,
                                int& hiScore) {
  // Widened so that an award near the cap cannot overflow before it is capped.
  long long sum = static_cast<long long>(oldScore) + award;
  // For example, 99,999,990 plus 50 is stored as 99,999,999.
  int score = static_cast<int>(std::min<long long>(sum, keys::kMaxScore));
  if (score >= hiScore) hiScore = score;
  store.setInt(keys::kScore, score);
  store.setInt(keys::kHiScore, hiScore);
  store.save();
  return score;
}

bool StoredPreferences::soundOn(const engine::PreferenceStore& store) {
  // A missing key reads as off; `seed` writes the 1.
  return store.getInt(keys::kSound, 0) == 1;
}

int StoredPreferences::volume(const engine::PreferenceStore& store, const char* key) {
  // A missing key means full volume, and a stored 150 reads as 100.
  return std::clamp(store.getInt(key, keys::kFullVolume), 0, keys::kFullVolume);
}

float StoredPreferences::musicVolume(const engine::PreferenceStore& store) {
  // The cast makes 50 come out as 0.5; whole-number division would give 0 for anything below 100.
  return volume(store, keys::kMusicVolume) / static_cast<float>(keys::kFullVolume);
}

float StoredPreferences::effectsVolume(const engine::PreferenceStore& store) {
  return volume(store, keys::kEffectsVolume) / static_cast<float>(keys::kFullVolume);
}

}  // namespace peekshot::game
