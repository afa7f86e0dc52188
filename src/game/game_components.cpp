/*
 * Hands a component registry the game's classes, each paired with a text name. One call goes
 * through the subsystems in turn and lets registerStageComponents() add the stage's own. Nothing
 * is kept here; the registry belongs to the caller.
 */
#include "game/game_components.h"

#include "engine/core/component_registry.h"
#include "game/ads/admob_script.h"
#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/photo/camera_scroll_photo_script.h"
#include "game/photo/camera_scroll_save_script.h"
#include "game/photo/camera_view_menu_script.h"
#include "game/photo/menu_script.h"
#include "game/photo/panel_script.h"
#include "game/photo/photo_drop_script.h"
#include "game/photo/www_view_script.h"
#include "game/player/touch_canvas_script.h"
#include "game/player/zuv_boy_script.h"
#include "game/share/native_share.h"
#include "game/share/screen_capture_script.h"
#include "game/shell/first_play_hint_script.h"
#include "game/shell/locked_button_script.h"
#include "game/shell/main_game_script.h"
#include "game/shell/pause_overlay_script.h"
#include "game/shell/run_summary_script.h"
#include "game/shell/settings_script.h"
#include "game/shell/stage_clear_script.h"
#include "game/stage/stage_components.h"

namespace peekshot::game {

// The compiler does not compare the string with the class, so renaming a class leaves its
// registered name as it was. Here each string equals its class name. A new entry also needs its
// class's header among the includes above.
void registerGameComponents(engine::ComponentRegistry& registry) {
  // Game shell.
  registry.add<MainGameScript>("MainGameScript");
  registry.add<PauseOverlayScript>("PauseOverlayScript");
  registry.add<FirstPlayHintScript>("FirstPlayHintScript");
  registry.add<LockedButtonScript>("LockedButtonScript");
  registry.add<SettingsScript>("SettingsScript");
  registry.add<StageClearScript>("StageClearScript");
  registry.add<RunSummaryScript>("RunSummaryScript");
  // Audio.
  registry.add<MusicPlayerScript>("MusicPlayerScript");
  // Both audio classes derive from ClipPlayerScript, which gets no entry of its own here.
  registry.add<SoundPlayerScript>("SoundPlayerScript");
  // Player.
  registry.add<ZUVBoyScript>("ZUVBoyScript");
  registry.add<TouchCanvasScript>("TouchCanvasScript");
  // Stage spawner and actors.
  registerStageComponents(registry);
  // Screenshot and sharing.
  registry.add<ScreenCaptureScript>("ScreenCaptureScript");
  registry.add<NativeShare>("NativeShare");
  // Advertising.
  registry.add<AdmobScript>("AdmobScript");
  // Camera and photo library.
  registry.add<MenuScript>("MenuScript");
  // The photo list and the save list share CameraScrollList. That base leaves
  // selectableWhileLoading() pure virtual, so it cannot be created itself and only the concrete
  // lists are added.
  registry.add<CameraScrollPhotoScript>("CameraScrollPhotoScript");
  registry.add<CameraScrollSaveScript>("CameraScrollSaveScript");
  registry.add<PhotoDropScript>("PhotoDropScript");
  registry.add<PanelScript>("PanelScript");
  registry.add<CameraViewMenuScript>("CameraViewMenuScript");
  // Web image.
  registry.add<WWWViewScript>("WWWViewScript");
}

}  // namespace peekshot::game
