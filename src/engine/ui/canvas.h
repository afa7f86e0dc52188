#pragma once

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

// The root of a UI tree. Everything under it is drawn with the canvas's sorting order
// (above the world's sprites by default) and takes part in the UI raycast. Its rectangle
// always covers the whole screen: 640 units wide and as tall as the screen's aspect
// gives, so layouts can be computed from the screen's size.
class Canvas : public Component {
 public:
  static constexpr int kDefaultSortingOrder = 100;
  int sortingOrder = kDefaultSortingOrder;
  // Whether keys and pads move a focus among its controls (a play area's keys steer the
  // hero instead).
  bool navigation = true;

  static void describe(Describe<Canvas>& d);
  void awake() override;
  // Sets the canvas rectangle from the engine's current screen (the renderer and the
  // event system call it every frame, so a resized window is followed).
  void fitToScreen();
  // The canvas rectangle's size in units.
  Vec2 screenSize() const;
};

}  // namespace peekshot::engine
