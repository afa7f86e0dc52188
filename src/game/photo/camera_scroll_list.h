#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite.h"
#include "engine/services/image_codec.h"
#include "engine/ui/button.h"

namespace peekshot::game {

// What the photo list and the save list share: a grid of picture buttons, one per photo
// slot, filled one slot per tenth of a second, in slot order, and refreshed every frame once
// all slots have been read. Button i stands for slot i + 1.
//
// The slots are decoded on the workers, a few ahead of the step that shows them, so a
// large picture never costs the frame it appears in; a step whose picture is not back yet
// waits for it (the buttons after it wait too). A new load, or the list going away, drops
// whatever is still being decoded.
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
  void onDestroy() override;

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

 private:
  // One slot's decode, from its hand-over to the workers until its step has shown it.
  struct SlotDecode {
    bool ready = false;
    size_t textSize = 0;
    bool empty = false;  // the slot holds nothing: the default photo stands for it
    std::optional<engine::Bitmap> image;
    std::string problem;
  };
  // Whether one more decode may go out while `out` are, holding `outText` bytes of text:
  // enough to keep the workers ahead of the steps, few enough to hold little memory.
  static constexpr size_t kAheadText = size_t{1} << 20;
  bool mayHandOver(size_t out, size_t outText) const;
  // Hands the next slots over until that many are out.
  void handOverAhead();
  void dropDecodes();
  bool slotReady(int i) const;

  std::vector<SlotDecode> m_decodes;
  std::vector<engine::JobHandle> m_jobs;
  size_t m_handedOver = 0;
};

}  // namespace peekshot::game
