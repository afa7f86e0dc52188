#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/core/field_traits.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace peekshot::platform {

struct TemplateData;

// Everything under the assets folder, loaded on first use and cached: textures and
// sprites from PNG files, audio clips, fonts, templates and scene data. Paths are
// relative to the assets folder ("sprites/logo.png").
class AssetStore {
 public:
  // `audio` decodes clips; without it clip loads fail.
  AssetStore(std::string root, AudioBackend* audio);
  ~AssetStore();

  const std::string& root() const { return m_root; }
  // The absolute path of an asset, or empty when the relative path is unsafe (absolute,
  // or climbing out of the folder with "..").
  std::string resolve(const std::string& relative) const;
  // The asset path of a file under the root of any store alive in this process (audio
  // backends name a clip by the file they opened); other text comes back unchanged.
  static std::string assetPath(const std::string& file);

  // Null and a reason in `error` when the asset is missing or does not decode.
  TextureRef texture(const std::string& path, std::string* error = nullptr);
  // A sprite of the whole texture, pivot at the centre, with the given pixels per unit.
  SpriteRef sprite(const std::string& path, float pixelsPerUnit = 1, std::string* error = nullptr);
  // A literal path would be ambiguous between the string and the JSON overloads.
  SpriteRef sprite(const char* path, float pixelsPerUnit = 1, std::string* error = nullptr) {
    return sprite(std::string(path), pixelsPerUnit, error);
  }
  // A sprite described in scene data: "path.png" or
  // {"texture": "path.png", "rect": [x, y, w, h], "pivot": [0.5, 0.5], "ppu": 2}.
  SpriteRef sprite(const Json& desc, std::string* error = nullptr);
  // The built-in image resources ("photo_default", "content_default"): readable textures.
  TextureRef builtinTexture(const std::string& name, std::string* error = nullptr);
  SpriteRef builtinSprite(const std::string& name, std::string* error = nullptr);
  AudioClipRef audioClip(const std::string& path, std::string* error = nullptr);
  // The absolute path of a font file, empty (and a reason in `error`) if it does not exist.
  std::string font(const std::string& path, std::string* error = nullptr);
  std::shared_ptr<const TemplateData> templ(const std::string& name, std::string* error = nullptr);
  // The parsed JSON of "scenes/NAME.json", or null.
  std::shared_ptr<const Json> sceneData(const std::string& name, std::string* error = nullptr);
  bool hasScene(const std::string& name) const;
  // Forgets textures (and their sprites) that nothing but this cache holds, the least
  // recently asked for first, until those left unused take at most `keepBytes`; a later
  // request loads them again. Called before each scene is built, it bounds a long run's
  // memory by what its scenes show plus `keepBytes`, however many scenes it visits.
  static constexpr size_t kKeepUnusedBytes = size_t{24} << 20;
  void releaseUnused(size_t keepBytes = kKeepUnusedBytes);

 private:
  std::string m_root;
  AudioBackend* m_audio;
  std::map<std::string, TextureRef> m_textures;
  std::map<std::string, SpriteRef> m_sprites;
  // When each texture path was last asked for, directly or through a sprite.
  std::map<std::string, uint64_t> m_lastUse;
  uint64_t m_uses = 0;
  std::map<std::string, AudioClipRef> m_clips;
  std::map<std::string, std::shared_ptr<const TemplateData>> m_templates;
  std::map<std::string, std::shared_ptr<const Json>> m_scenes;
};

// A font asset as a field value: a path under assets/fonts.
struct FontRef {
  std::string path = "fonts/DejaVuSans-Bold.ttf";
};

// Asset fields in scene data are asset paths (see AssetStore::sprite for sprites); the
// trace shows the path.
template <>
struct FieldTraits<SpriteRef> {
  static void read(SpriteRef& out, const Json& j, LoadContext& ctx);
  static Json write(const SpriteRef& s);
};
template <>
struct FieldTraits<TextureRef> {
  static void read(TextureRef& out, const Json& j, LoadContext& ctx);
  static Json write(const TextureRef& t);
};
template <>
struct FieldTraits<AudioClipRef> {
  static void read(AudioClipRef& out, const Json& j, LoadContext& ctx);
  static Json write(const AudioClipRef& c);
};
template <>
struct FieldTraits<FontRef> {
  static void read(FontRef& out, const Json& j, LoadContext& ctx);
  static Json write(const FontRef& f) { return f.path; }
};

}  // namespace peekshot::platform
