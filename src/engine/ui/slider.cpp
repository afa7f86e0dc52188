/*
 * Keeps a value within a range and draws it as a partly filled bar. Pointer positions and changed
 * bounds all go through setValue, which keeps the stored value in range; drawing uses only its
 * fraction.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/core/object.h"
#include "engine/data/asset_store.h"

namespace peekshot::engine {

void Slider::describe(Describe<Slider>& d) {
  d.property<float>("minValue", &Slider::minValue, &Slider::setMinValue);
  d.property<float>("maxValue", &Slider::maxValue, &Slider::setMaxValue);
  d.property<float>("value", &Slider::value, &Slider::setValue);
  d.field("interactable", &Slider::interactable);
  d.field("backgroundSprite", &Slider::backgroundSprite);
  d.field("fillSprite", &Slider::fillSprite);
  d.field("backgroundColor", &Slider::backgroundColor);
  d.field("fillColor", &Slider::fillColor);
}

// Clamps against the bounds held at this moment: with the default range of 0 to 1, setting 50
// before raising the maximum to 100 leaves 1.
void Slider::setValue(float v) {
  // NaN never gets in: it would compare false with every bound.
  if (!(v == v)) v = m_min;
  // The bounds are ordered first because std::clamp needs low <= high, and a minimum may exceed
  // the maximum while the two are set one by one.
  m_value = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
}

void Slider::setMinValue(float v) {
  m_min = v;
  setValue(m_value);
}

void Slider::setMaxValue(float v) {
  m_max = v;
  setValue(m_value);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero; it shows as an empty bar.
  if (m_max == m_min) return 0;
  return std::clamp((m_value - m_min) / (m_max - m_min), 0.f, 1.f);
}

void Slider::setValueFromWorldPoint(Vec2 world) {
  Affine2 inv;
  if (!object().worldMatrix().inverse(inv)) return;
  Rect r = rect();
  if (r.w <= 0) return;
  // In a rectangle from -50 with width 100, local x 25 gives t = 0.75, which a range of 10 to 20
  // turns into 17.5.
  float t = std::clamp((inv.apply(world).x - r.x) / r.w, 0.f, 1.f);
  setValue(m_min + t * (m_max - m_min));
}

void Slider::draw(RenderContext& ctx) {
  Rect r = rect();
  Affine2 world = object().worldMatrix();
  if (backgroundSprite && backgroundSprite->texture)
    ctx.drawSpriteInRect(*backgroundSprite, r, world, backgroundColor);
  else
    ctx.fillRect(r, world, backgroundColor);
  float f = normalizedValue();
  if (f <= 0) return;
  Rect fill{r.x, r.y, r.w * f, r.h};
  if (fillSprite && fillSprite->texture) {
    // The fill shows the left part of its picture, as if uncovering it.
    IntRect region = fillSprite->region;
    // Rounded, but at least one pixel, so a tiny fraction still has a picture to draw.
    region.w = std::max(1, static_cast<int>(region.w * f + 0.5f));
    ctx.drawRegion(*fillSprite->texture, region, fill, world, fillColor);
  } else {
    ctx.fillRect(fill, world, fillColor);
  }
}

}  // namespace peekshot::engine
