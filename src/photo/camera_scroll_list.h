#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/data/asset_store.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"

namespace peekshot::game {

// What the photo list and the save list share: a grid of picture buttons, one per photo
// slot, filled one slot per tenth of a second so that decoding never stalls a frame, and
// refreshed every frame once all slots have been read. Button i stands for slot i + 1.
class CameraScrollList : public platform::Component {
 public:
  std::vector<platform::Ref<platform::Button>> BUTTON_PHOTOS;
  // One picture per slot of the current load; an entry stays empty when its slot holds
  // something that is not a picture. Empty before the first load with a positive count.
  std::vector<platform::SpriteRef> spritePhotos;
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
  platform::Routine LoadPhotoImage();
  void setButton(size_t i, const platform::SpriteRef& sprite, bool enabled, bool shown);
  void setAllButtons(bool enabled, bool shown);
};

}  // namespace peekshot::game
