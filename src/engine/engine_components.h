#pragma once

namespace peekshot::engine {

class ComponentRegistry;

// Registers every engine component under the type name scene data and traces use:
// BoxCollider2D, AudioSource, SpriteRenderer, SpriteMask, Canvas, RectTransform, Image,
// RawImage, Text, Button, Slider, InputField.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace peekshot::engine
