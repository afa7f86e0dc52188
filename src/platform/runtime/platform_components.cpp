/*
 * Ties the twelve built-in component types to the names they are registered under.
 */
#include "platform/runtime/platform_components.h"

#include "platform/audio/audio_source.h"
#include "platform/core/component_registry.h"
#include "platform/data/asset_store.h"
#include "platform/physics/box_collider_2d.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace peekshot::platform {

// Each name is a string of its own, so renaming a C++ class does not change it; whatever looks a
// component up by name depends on these spellings. A new component type needs its header included
// above and a line here.
void registerPlatformComponents(ComponentRegistry& registry) {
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

}  // namespace peekshot::platform
