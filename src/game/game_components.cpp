#include "game/game_components.h"

#include "audio/music_player_script.h"
#include "audio/sound_player_script.h"
#include "photo/camera_scroll_photo_script.h"
#include "photo/camera_scroll_save_script.h"
#include "photo/menu_script.h"
#include "photo/panel_script.h"
#include "photo/photo_drop_script.h"
#include "photo/www_view_script.h"
#include "platform/core/component_registry.h"
#include "player/touch_canvas_script.h"
#include "player/zuv_boy_script.h"
#include "shell/main_game_script.h"
#include "stage/stage_components.h"

namespace peekshot::game {

void registerGameComponents(platform::ComponentRegistry& registry) {
  // Game shell.
  registry.add<MainGameScript>("MainGameScript");
  // Audio.
  registry.add<MusicPlayerScript>("MusicPlayerScript");
  registry.add<SoundPlayerScript>("SoundPlayerScript");
  // Player.
  registry.add<ZUVBoyScript>("ZUVBoyScript");
  registry.add<TouchCanvasScript>("TouchCanvasScript");
  // Stage spawner and actors.
  registerStageComponents(registry);
  // Camera and photo library.
  registry.add<MenuScript>("MenuScript");
  registry.add<CameraScrollPhotoScript>("CameraScrollPhotoScript");
  registry.add<CameraScrollSaveScript>("CameraScrollSaveScript");
  registry.add<PhotoDropScript>("PhotoDropScript");
  registry.add<PanelScript>("PanelScript");
  // Web image.
  registry.add<WWWViewScript>("WWWViewScript");
}

}  // namespace peekshot::game
