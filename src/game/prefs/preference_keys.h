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
}  // namespace peekshot::game::keys
