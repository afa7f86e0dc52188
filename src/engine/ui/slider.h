#pragma once

#include "engine/core/component_type.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace peekshot::engine {

// A horizontal bar: the background over the whole rectangle and the fill from the left
// edge over the value's fraction of the range. Without sprites both are plain colours.
// Not interactable by default (a progress bar); an interactable one follows the pointer
// while it is pressed on it.
class Slider : public Graphic {
 public:
  SpriteRef backgroundSprite;
  SpriteRef fillSprite;
  Color backgroundColor{0.25f, 0.25f, 0.25f, 1};
  Color fillColor = Color::white();
  bool interactable = false;

  static void describe(Describe<Slider>& d);
  void draw(RenderContext& ctx) override;
  bool takesRaycasts() const override { return interactable && raycastTarget; }

  float value() const { return m_value; }
  // Clamped into [minValue, maxValue].
  void setValue(float v);
  float minValue() const { return m_min; }
  void setMinValue(float v);
  float maxValue() const { return m_max; }
  void setMaxValue(float v);
  // The value's place in the range, 0..1.
  float normalizedValue() const;
  // Sets the value from a world point's place along the bar.
  void setValueFromWorldPoint(Vec2 world);

 private:
  float m_value = 0;
  float m_min = 0;
  float m_max = 1;
};

}  // namespace peekshot::engine
