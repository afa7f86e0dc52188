#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"

namespace peekshot::game {

// What the photo list and the save list share: a grid of picture buttons, one per photo
// slot, filled one slot per tenth of a second so that decoding never stalls a frame, and
// refreshed every frame once all slots have been read. Button i stands for slot i + 1.
class CameraScrollList : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Button>> BUTTON_PHOTOS;
  // One picture per slot of the current load; an entry stays empty when its slot holds
  // something that is not a picture. Empty before the first load with a positive count.
  std::vector<engine::SpriteRef> spritePhotos;
  bool boolIsLoaded = false;
  int intCameraImageIndex = 0;
  int intCameraImageCount = 0;

  void update() override;

 protected:
  // Whether a button that has just been read is selectable before the last slot is.
  virtual bool selectableWhileLoading() const = 0;
  // Every load's end (the save list then enables all buttons).
  virtual void onLoaded() {}

  // The shared steps of a (re)load: state reset, the stored count, the first step.
  void beginLoad();
  engine::Routine LoadPhotoImage();
  void setButton(size_t i, const engine::SpriteRef& sprite, bool enabled, bool shown);
  void setAllButtons(bool enabled, bool shown);
};

}  // namespace peekshot::game
