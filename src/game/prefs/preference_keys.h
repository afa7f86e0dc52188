#pragma once

#include <string>

// The preference store is the game's only persistent state; these are all its keys.
namespace peekshot::game::keys {

inline constexpr const char* kInitial = "INITIAL";
inline constexpr const char* kScore = "SCORE";
inline constexpr const char* kHiScore = "HI_SCORE";
inline constexpr const char* kLevel = "LEVEL";
inline constexpr const char* kMode = "MODE";
inline constexpr const char* kSound = "SOUND";
inline constexpr const char* kCameraImageCount = "CAMERA_IMAGE_COUNT";
inline constexpr const char* kCoin1Up = "COIN1UP";
// Our own key, beside the game's: 1 once the first-play hint has been seen.
inline constexpr const char* kHintSeen = "PEEKSHOT_HINT_SEEN";

// Our own: the slot whose picture stage n showed when it was last cleared (the round's
// photos, shown together when the round's last stage is cleared).
inline std::string roundSlot(int n) {
  return "PEEKSHOT_ROUND_SLOT_" + std::to_string(n);
}

// Our own: the play that ended in the latest game over, for the game-over screen: its
// score, the share of its picture uncovered (percent), the scene it was played in, and
// its picture as it was at the end (a small PNG in Base64, closed parts dark).
inline constexpr const char* kLastScore = "PEEKSHOT_LAST_SCORE";
inline constexpr const char* kLastUncovered = "PEEKSHOT_LAST_UNCOVERED";
inline constexpr const char* kLastScene = "PEEKSHOT_LAST_SCENE";
inline constexpr const char* kLastPicture = "PEEKSHOT_LAST_PICTURE";
// Our own: "SCORE" when the current run began (a run goes on through cleared stages), and
// 1 while a clear leads into the next stage.
inline constexpr const char* kRunFrom = "PEEKSHOT_RUN_FROM";
inline constexpr const char* kRunChained = "PEEKSHOT_RUN_CHAINED";

inline std::string unlockStage(int n) {
  return "UNLOCK_STAGE_" + std::to_string(n);
}
inline std::string content(int n) {
  return "CONTENT_" + std::to_string(n);
}
inline std::string cameraImage(int slot) {
  return "CAMERA_IMAGE_" + std::to_string(slot);
}

inline constexpr int kMaxScore = 99'999'999;
inline constexpr int kSlotCount = 12;
inline constexpr int kStageCount = 4;

}  // namespace peekshot::game::keys

// Keys of the desktop settings panel: our own, prefixed so that they never meet a key of
// the game's original set.
namespace peekshot::game::keys {
inline constexpr const char* kMusicVolume = "PEEKSHOT_MUSIC_VOLUME";      // 0 to 100
inline constexpr const char* kEffectsVolume = "PEEKSHOT_EFFECTS_VOLUME";  // 0 to 100
inline constexpr const char* kFullscreen = "PEEKSHOT_FULLSCREEN";         // 0 or 1
// 1: a hit pulses the screen's border in place of the full-screen flash, nothing shakes.
inline constexpr const char* kReduceFlashing = "PEEKSHOT_REDUCE_FLASHING";  // 0 or 1
inline constexpr int kFullVolume = 100;
// 1: the stages show the user's own photos first (the content draw picks among them
// before the rest); 0 or absent: the plain draw.
inline constexpr const char* kOwnPhotosFirst = "PEEKSHOT_OWN_PHOTOS_FIRST";
}  // namespace peekshot::game::keys
