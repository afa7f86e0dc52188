/*
 * Loads textures, sprites, audio clips, templates and scene data by name and keeps them in maps,
 * so that a repeated request returns the same object. A request that misses its map goes through
 * findFile and the loader for its kind, unless a worker has already decoded the picture. Results
 * are stored only on success, so a failed load is tried again next time. Texture and sprite
 * requests also stamp the texture's path with a rising count; releaseUnused reads those stamps and
 * the shared pointer counts to drop pictures nobody else holds, oldest request first.
 */
#include "engine/data/asset_store.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "engine/data/asset_files.h"
#include "engine/data/template_data.h"
#include "engine/services/image_codec.h"

namespace peekshot::engine {

namespace fs = std::filesystem;
using asset_files::findFile;
using asset_files::readBytes;

namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Roots of the stores alive in this process. Audio backends name a clip by the file they
// were given; this turns that back into the asset path the trace shows.
const ImageCodec& nullCodec() {
  // Takes the place of a null codec in the constructor, so that m_codec can be used without a
  // test.
  static const NullImageCodec codec;
  return codec;
}

// One entry per live store, duplicates included: two stores on the same root add it twice, and the
// root stays known until both are gone.
std::vector<std::string>& liveRoots() {
  static std::vector<std::string> roots;
  return roots;
}

// A data file (scene or template), parsed; comments are allowed so that generated files
// can say so in their first line.
std::shared_ptr<Json> loadJson(const AssetStore& store, const std::string& path,
                               std::string* error) {
  std::string file = findFile(store, path, error);
  if (file.empty()) return nullptr;
  std::string text;
  if (!readBytes(file, text)) {
    setError(error, path + ": cannot be read");
    return nullptr;
  }
  try {
    // The arguments after the text: no callback, throw on errors, skip comments.
    return std::make_shared<Json>(Json::parse(text, nullptr, true, true));
  } catch (const Json::exception& e) {
    // Syntax errors and numbers too large for a double alike. Drop the library's
    // "[json.exception.parse_error.101] " prefix.
    std::string why = e.what();
    if (auto at = why.find("] "); at != std::string::npos) why.erase(0, at + 2);
    setError(error, path + ": not valid JSON: " + why);
    return nullptr;
  }
}

// A name added here also belongs in the error texts of builtinTexture and builtinSprite, which
// list the choices.
const char* builtinPath(const std::string& name) {
  if (name == "photo_default") return "sprites/photo_default.png";
  if (name == "content_default") return "sprites/content_default.png";
  return nullptr;
}

// Takes exactly n whole numbers that fit an int; 2.0 is refused because it is stored as a
// floating-point number. On false `out` may be partly written, so callers must not use it.
bool readInts(const Json& j, int* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number_integer()) return false;
    int64_t v = j[i].get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out[i] = static_cast<int>(v);
  }
  return true;
}

}  // namespace

// Trailing slashes are dropped because resolveIn and assetPath both put one slash after the root:
// "assets//" is kept as "assets".
AssetStore::AssetStore(std::string root, AudioBackend* audio, const ImageCodec* codec)
    : m_decodes(makeDecodes()),
      m_root(std::move(root)),
      m_audio(audio),
      m_codec(codec ? codec : &nullCodec()) {
  while (m_root.size() > 1 && m_root.back() == '/') m_root.pop_back();
  liveRoots().push_back(m_root);
}

AssetStore::~AssetStore() {
  // Done first, while every member the workers' jobs may concern still exists.
  setWorkers(nullptr);
  auto& roots = liveRoots();
  // Erases a single entry, leaving that of another store on the same root.
  if (auto it = std::find(roots.begin(), roots.end(), m_root); it != roots.end()) roots.erase(it);
}

std::string AssetStore::assetPath(const std::string& file) {
  // With the root "assets", "assets/sprites/a.png" gives "sprites/a.png". "assets2/a.png" is left
  // alone, since the character after the root must be a slash, and so is "assets/", which has
  // nothing behind it.
  for (const std::string& root : liveRoots())
    if (file.size() > root.size() + 1 && file.compare(0, root.size(), root) == 0 &&
        file[root.size()] == '/')
      return file.substr(root.size() + 1);
  return file;
}

// Works on the text alone and never looks at the disk, so a path that resolves need not exist.
std::string AssetStore::resolveIn(const std::string& root, const std::string& relative) {
  if (relative.empty() || relative.front() == '/' || relative.front() == '\\') return {};
  if (relative.size() >= 2 && relative[1] == ':') return {};  // a drive letter
  if (relative.find('\0') != std::string::npos) return {};
  // Compares whole segments between slashes of either kind: "a/../b" is refused even though it
  // stays inside the root, while "a..b/c" passes. The bound is <= because a trailing slash leaves
  // an empty last segment starting at size(), which compare still accepts.
  for (size_t start = 0; start <= relative.size();) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string::npos) end = relative.size();
    if (relative.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  return root + "/" + relative;
}

TextureRef AssetStore::texture(const std::string& path, std::string* error) {
  // Stamped before the lookup, so that cache hits count as uses too; a higher number means a later
  // request.
  m_lastUse[path] = ++m_uses;
  if (auto it = m_textures.find(path); it != m_textures.end()) return it->second;
  if (std::optional<Bitmap> decoded = takeDecoded(path))
    return addTexture(path, std::move(*decoded));
  std::string file = findFile(*this, path, error);
  if (file.empty()) return nullptr;
  // Read here rather than through decodeFile, so that the reason names the asset path and
  // not this machine's folder.
  std::string bytes;
  if (!readBytes(file, bytes)) {
    setError(error, path + ": cannot be read");
    return nullptr;
  }
  std::string why;
  auto image = m_codec->decode(
      std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &why);
  if (!image) {
    setError(error, path + ": " + why);
    return nullptr;
  }
  return addTexture(path, std::move(*image));
}

TextureRef AssetStore::addTexture(const std::string& path, Bitmap&& image) {
  // Made empty and then given the decoded pixels, so they are neither zeroed nor copied.
  auto texture = std::make_shared<Texture>(0, 0);
  texture->assign(image.width, image.height, std::move(image.rgba));
  texture->setFilter(FilterMode::Bilinear);
  texture->setWrap(WrapMode::Clamp);
  // Must equal the key in m_textures: the sprite functions stamp m_lastUse through `source`, and
  // releaseUnused looks stamps up by that key.
  texture->source = path;
  m_textures[path] = texture;
  return texture;
}

SpriteRef AssetStore::sprite(const std::string& path, float pixelsPerUnit, std::string* error) {
  // Written as a negated test so that NaN is refused as well.
  if (!(pixelsPerUnit > 0)) {
    setError(error, path + ": pixels per unit must be above 0");
    return nullptr;
  }
  // The key is also the sprite's source, so that the trace shows text that reads back as
  // the same sprite.
  std::string key =
      pixelsPerUnit == 1 ? path : Json{{"texture", path}, {"ppu", pixelsPerUnit}}.dump();
  if (auto it = m_sprites.find(key); it != m_sprites.end()) {
    // A hit here never reaches texture(), so the use is stamped by hand; otherwise a picture asked
    // for only through its sprite would look old to releaseUnused.
    if (it->second->texture) m_lastUse[it->second->texture->source] = ++m_uses;
    return it->second;
  }
  TextureRef tex = texture(path, error);
  if (!tex) return nullptr;
  auto s = Sprite::create(tex, {0, 0, tex->width(), tex->height()}, {0.5f, 0.5f}, pixelsPerUnit);
  s->source = key;
  m_sprites[key] = s;
  return s;
}

SpriteRef AssetStore::sprite(const Json& desc, std::string* error) {
  if (desc.is_string()) return sprite(desc.get<std::string>(), 1, error);
  if (!desc.is_object()) {
    setError(error, "expected a sprite path or {\"texture\": PATH, \"rect\": [x, y, w, h], ...}");
    return nullptr;
  }
  // The key is the description's own text, so "ppu": 2 and "ppu": 2.0 make two cached sprites that
  // share one texture. Only descriptions that passed all the checks below are stored, so a hit can
  // skip them.
  std::string key = desc.dump();
  if (auto it = m_sprites.find(key); it != m_sprites.end()) {
    if (it->second->texture) m_lastUse[it->second->texture->source] = ++m_uses;
    return it->second;
  }
  auto tex = desc.find("texture");
  if (tex == desc.end() || !tex->is_string()) {
    setError(error, "sprite " + key + ": expected \"texture\": PATH");
    return nullptr;
  }
  const std::string path = tex->get<std::string>();
  // Unknown keys are errors, so a misspelt "pivot" is reported instead of quietly leaving the
  // centre in use.
  for (auto& item : desc.items())
    if (item.key() != "texture" && item.key() != "rect" && item.key() != "pivot" &&
        item.key() != "ppu") {
      setError(error, path + ": unknown sprite key \"" + item.key() + "\"");
      return nullptr;
    }
  TextureRef texture = this->texture(path, error);
  if (!texture) return nullptr;

  IntRect region{0, 0, texture->width(), texture->height()};
  if (auto r = desc.find("rect"); r != desc.end()) {
    int v[4];
    if (!readInts(*r, v, 4)) {
      setError(error, path + ": sprite \"rect\" must be [x, y, w, h] in whole pixels");
      return nullptr;
    }
    region = {v[0], v[1], v[2], v[3]};
    if (region.empty() || region.x < 0 || region.y < 0 || region.x + region.w > texture->width() ||
        region.y + region.h > texture->height()) {
      setError(error, path + ": sprite \"rect\" " + r->dump() + " is not inside the " +
                          std::to_string(texture->width()) + " x " +
                          std::to_string(texture->height()) + " texture");
      return nullptr;
    }
  }
  Vec2 pivot{0.5f, 0.5f};
  if (auto p = desc.find("pivot"); p != desc.end()) {
    if (!p->is_array() || p->size() != 2 || !(*p)[0].is_number() || !(*p)[1].is_number()) {
      setError(error, path + ": sprite \"pivot\" must be [x, y]");
      return nullptr;
    }
    pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
  }
  float ppu = 1;
  if (auto p = desc.find("ppu"); p != desc.end()) {
    // Tested after conversion to float: 1e-60 is above 0 in the file but becomes 0 here, and is
    // refused.
    if (!p->is_number() || !(p->get<float>() > 0)) {
      setError(error, path + ": sprite \"ppu\" must be a number above 0");
      return nullptr;
    }
    ppu = p->get<float>();
  }
  auto s = Sprite::create(texture, region, pivot, ppu);
  s->source = key;
  m_sprites[key] = s;
  return s;
}

size_t AssetStore::releaseUnused(size_t keepBytes) {
  // A texture is unused when only this cache holds it, directly or through cached sprites
  // that nothing else holds.
  std::map<const Texture*, long> cachedSprites;
  // A count of 1 means only m_sprites holds the sprite. A sprite held elsewhere is not counted, so
  // its reference to the texture shows up below as an outside one.
  for (const auto& [key, s] : m_sprites)
    if (s.use_count() == 1) ++cachedSprites[s->texture.get()];
  struct Unused {
    uint64_t lastUse;
    std::string path;
    size_t bytes;
  };
  std::vector<Unused> unused;
  size_t total = 0;
  for (const auto& [path, t] : m_textures) {
    // Takes off the map's own reference and those of the cache-only sprites. A texture with two
    // such sprites has a count of 3, and 3 - 1 - 2 = 0 makes it unused; one more holder gives 1
    // and it stays.
    if (t.use_count() - 1 - cachedSprites[t.get()] > 0) continue;
    // Four bytes per pixel: 1024 x 1024 is 4 MiB, so the default limit keeps six of those.
    // Widening first keeps the product out of int.
    size_t bytes = size_t(t->width()) * t->height() * 4;
    unused.push_back({m_lastUse[path], path, bytes});
    total += bytes;
  }
  // The least recently asked for go first, until the rest fits.
  size_t released = 0;
  std::sort(unused.begin(), unused.end(),
            [](const Unused& a, const Unused& b) { return a.lastUse < b.lastUse; });
  for (const Unused& u : unused) {
    // Unused textures of 10, 8 and 12 MiB, oldest first, total 30; with 24 to keep, dropping the
    // first leaves 20 and the loop stops.
    if (total <= keepBytes) break;
    const Texture* gone = m_textures[u.path].get();
    // The sprites go before the map entry, because each holds a reference that would keep the
    // texture's memory alive.
    std::erase_if(m_sprites, [&](const auto& entry) {
      return entry.second.use_count() == 1 && entry.second->texture.get() == gone;
    });
    m_textures.erase(u.path);
    m_lastUse.erase(u.path);
    total -= u.bytes;
    ++released;
  }
  return released;
}

TextureRef AssetStore::builtinTexture(const std::string& name, std::string* error) {
  const char* path = builtinPath(name);
  if (!path) {
    setError(error, "\"" + name + "\" is not a built-in image (photo_default, content_default)");
    return nullptr;
  }
  return texture(path, error);
}

SpriteRef AssetStore::builtinSprite(const std::string& name, std::string* error) {
  const char* path = builtinPath(name);
  if (!path) {
    setError(error, "\"" + name + "\" is not a built-in image (photo_default, content_default)");
    return nullptr;
  }
  return sprite(std::string(path), 1, error);
}

AudioClipRef AssetStore::audioClip(const std::string& path, std::string* error) {
  // Looked up before the backend is tested, so clips already loaded are still returned without
  // one. A miss without a backend is not remembered, and works once setAudio has supplied it.
  if (auto it = m_clips.find(path); it != m_clips.end()) return it->second;
  if (!m_audio) {
    setError(error, path + ": no audio backend to load it with");
    return nullptr;
  }
  std::string file = findFile(*this, path, error);
  if (file.empty()) return nullptr;
  std::string why;
  AudioClipRef clip = m_audio->loadClip(file, &why);
  if (!clip) {
    setError(error, path + ": " + why);
    return nullptr;
  }
  m_clips[path] = clip;
  return clip;
}

// Nothing is cached: the disk is checked on each call.
std::string AssetStore::font(const std::string& path, std::string* error) {
  return findFile(*this, path, error);
}

std::shared_ptr<const TemplateData> AssetStore::templ(const std::string& name, std::string* error) {
  if (auto it = m_templates.find(name); it != m_templates.end()) return it->second;
  if (name.empty()) {
    setError(error, "empty template name");
    return nullptr;
  }
  // The name may contain folders, "ui/card" giving "templates/ui/card.json"; a ".." segment in it
  // is refused by resolve.
  std::string file = "templates/" + name + ".json";
  auto json = loadJson(*this, file, error);
  if (!json) return nullptr;
  auto data = std::make_shared<TemplateData>();
  data->name = name;
  data->file = file;
  data->json = std::move(*json);
  m_templates[name] = data;
  return data;
}

std::shared_ptr<const Json> AssetStore::sceneData(const std::string& name, std::string* error) {
  if (auto it = m_scenes.find(name); it != m_scenes.end()) return it->second;
  if (name.empty()) {
    setError(error, "empty scene name");
    return nullptr;
  }
  auto json = loadJson(*this, "scenes/" + name + ".json", error);
  if (!json) return nullptr;
  m_scenes[name] = json;
  return json;
}

// Tests only that the file is there. A scene with broken JSON still gives true, and sceneData
// reports the error.
bool AssetStore::hasScene(const std::string& name) const {
  if (name.empty()) return false;
  std::string file = resolve("scenes/" + name + ".json");
  std::error_code ec;
  return !file.empty() && fs::is_regular_file(file, ec);
}

}  // namespace peekshot::engine
