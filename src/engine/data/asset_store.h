#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/core/field_traits.h"
#include "engine/core/worker_pool.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/services/image_codec.h"

namespace peekshot::engine {

struct TemplateData;

// Everything under the assets folder, loaded on first use and cached: textures and
// sprites from PNG files, audio clips, fonts, templates and scene data. Paths are
// relative to the assets folder ("sprites/logo.png").
class AssetStore {
 public:
  // `audio` decodes clips and `codec` pictures; without them those loads fail. Both are
  // borrowed and must outlive the store.
  AssetStore(std::string root, AudioBackend* audio, const ImageCodec* codec);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  const std::string& root() const { return m_root; }
  // The absolute path of an asset, or empty when the relative path is unsafe (absolute,
  // or climbing out of the folder with "..").
  std::string resolve(const std::string& relative) const { return resolveIn(m_root, relative); }
  // The same under any root, from any thread.
  static std::string resolveIn(const std::string& root, const std::string& relative);
  // The asset path of a file under the root of any store alive in this process (audio
  // backends name a clip by the file they opened); other text comes back unchanged.
  static std::string assetPath(const std::string& file);

  // The workers the store decodes ahead on (none at first: everything is decoded when it
  // is asked for). The codec must outlive their threads. Taking them away (null) cancels
  // what the store handed them; so does destroying the store.
  void setWorkers(WorkerPool* workers);
  // The sound device the clips are loaded by, when it comes after the store (a window
  // decodes its first pictures while the device opens); until then clips fail to load.
  void setAudio(AudioBackend* audio) { m_audio = audio; }

  // Decodes every picture that scene or template data names and the store does not hold
  // yet: image paths anywhere in it, and those of the templates it names ("template:NAME"),
  // so that the pictures of things spawned later are ready too. They go to the workers and
  // this thread works along, taking those no worker has begun; it never waits for one: a
  // picture still being decoded by a worker when it is asked for is decoded again here, and
  // the worker's is dropped. A picture that fails is left for its field to load and report.
  void prefetchImages(const Json& data);
  // The pictures of scene `scene` and of the templates it names, found and decoded on the
  // workers alone: this thread goes on at once (a window starts its video meanwhile). What
  // they finish is taken in when asked for or at the next prefetch. Nothing without workers.
  void decodeSceneAhead(const std::string& scene);
  // Starts (once, with workers that have threads) decoding at low priority the pictures of
  // every scene and template in the assets folder that nobody has asked for yet, so that
  // later scene loads find them decoded. What the game asks for first is the game's: a
  // picture the workers have not reached is decoded when asked for and they skip it.
  void decodeAllInBackground();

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
  // request loads them again. Returns how many textures were let go. With 0 it is the
  // full clean-up: every picture no scene shows goes.
  static constexpr size_t kKeepUnusedBytes = size_t{24} << 20;
  size_t releaseUnused(size_t keepBytes = kKeepUnusedBytes);

 private:
  TextureRef addTexture(const std::string& path, Bitmap&& image);
  // Hands the pictures `data` names (and its templates') that the store does not hold to
  // the workers; returns them in order.
  std::vector<std::string> handOverNamed(const Json& data);
  // Main thread: the picture a worker decoded for `path`, if one is ready, and from now on
  // the path is the main thread's (a worker that has not begun it skips it, one that is on
  // it has its result dropped).
  std::optional<Bitmap> takeDecoded(const std::string& path);
  // Hands `path` to the workers; false when it is known already.
  bool handOver(const std::string& path, JobPriority priority);
  // Takes in every picture the workers have finished.
  void adoptDecoded();
  struct Decodes;
  static std::shared_ptr<Decodes> makeDecodes();
  std::shared_ptr<Decodes> m_decodes;
  WorkerPool* m_workers = nullptr;
  std::vector<JobHandle> m_jobs;
  bool m_backgroundStarted = false;

  std::string m_root;
  AudioBackend* m_audio;
  const ImageCodec* m_codec;
  std::map<std::string, TextureRef> m_textures;
  std::map<std::string, SpriteRef> m_sprites;
  // When each texture path was last asked for, directly or through a sprite.
  std::map<std::string, uint64_t> m_lastUse;
  uint64_t m_uses = 0;
  std::map<std::string, AudioClipRef> m_clips;
  std::map<std::string, std::shared_ptr<const TemplateData>> m_templates;
  std::map<std::string, std::shared_ptr<const Json>> m_scenes;
  // Templates whose pictures prefetchImages has already gone through.
  std::set<std::string> m_prefetchedTemplates;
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

}  // namespace peekshot::engine
