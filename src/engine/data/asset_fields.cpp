// Asset fields in scene and template data: a path under the assets folder (or, for
// sprites, an object that cuts a region out of a texture). A missing asset fails the load;
// null leaves the field empty. The trace shows the text the asset was loaded from, so a
// written value reads back as the same asset.
#include <string>

#include "engine/data/asset_store.h"

namespace peekshot::engine {

namespace {

const std::string& expectPath(const Json& j, LoadContext& ctx) {
  if (!j.is_string()) ctx.fail("expected an asset path or null");
  return j.get_ref<const std::string&>();
}

}  // namespace

void FieldTraits<SpriteRef>::read(SpriteRef& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  if (!j.is_string() && !j.is_object())
    ctx.fail("expected a sprite path, {\"texture\": PATH, ...} or null");
  std::string error;
  SpriteRef s = ctx.assets().sprite(j, &error);
  if (!s) ctx.fail(error);
  out = std::move(s);
}

Json FieldTraits<SpriteRef>::write(const SpriteRef& s) {
  if (!s) return nullptr;
  // Sprites cut from a texture carry their desc as their source.
  if (!s->source.empty() && s->source.front() == '{') {
    Json desc = Json::parse(s->source, nullptr, false);
    if (!desc.is_discarded()) return desc;
  }
  return s->source;
}

void FieldTraits<TextureRef>::read(TextureRef& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  std::string error;
  TextureRef t = ctx.assets().texture(expectPath(j, ctx), &error);
  if (!t) ctx.fail(error);
  out = std::move(t);
}

Json FieldTraits<TextureRef>::write(const TextureRef& t) {
  if (!t) return nullptr;
  return t->source;
}

void FieldTraits<AudioClipRef>::read(AudioClipRef& out, const Json& j, LoadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  std::string error;
  AudioClipRef c = ctx.assets().audioClip(expectPath(j, ctx), &error);
  if (!c) ctx.fail(error);
  out = std::move(c);
}

Json FieldTraits<AudioClipRef>::write(const AudioClipRef& c) {
  if (!c) return nullptr;
  return AssetStore::assetPath(c->source());
}

void FieldTraits<FontRef>::read(FontRef& out, const Json& j, LoadContext& ctx) {
  // A font field always has a font: null means the default one.
  if (j.is_null()) {
    out = {};
    return;
  }
  const std::string& path = expectPath(j, ctx);
  std::string error;
  if (ctx.assets().font(path, &error).empty()) ctx.fail(error);
  out.path = path;
}

}  // namespace peekshot::engine
