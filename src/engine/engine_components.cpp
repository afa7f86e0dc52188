/*
 * Ties each built-in component class to the string under which TreeBuilder looks up its type.
 */
#include "engine/engine_components.h"

#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/data/asset_store.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace peekshot::engine {

void registerEngineComponents(ComponentRegistry& registry) {
  // These strings are part of the file format: if one changes, files that use the old name fail
  // with "unknown component type". "RectTransform" is also looked up for an object's "rect" key,
  // so it has to match kRectTransform in the tree builder.
  registry.add<BoxCollider2D>("BoxCollider2D");
  registry.add<AudioSource>("AudioSource");
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<SpriteMask>("SpriteMask");
  registry.add<Canvas>("Canvas");
  registry.add<RectTransform>("RectTransform");
  registry.add<Image>("Image");
  registry.add<RawImage>("RawImage");
  registry.add<Text>("Text");
  registry.add<Button>("Button");
  registry.add<Slider>("Slider");
  registry.add<InputField>("InputField");
}

}  // namespace peekshot::engine
