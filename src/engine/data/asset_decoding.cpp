// The asset store's decoding ahead: pictures handed to the workers before they are asked
// for, and taken back by the game's thread without ever waiting for a worker.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/data/asset_files.h"
#include "engine/data/asset_store.h"
#include "engine/data/template_data.h"

namespace peekshot::engine {

namespace fs = std::filesystem;
using asset_files::collectNames;
using asset_files::findFile;
using asset_files::readBytes;

// What the workers' jobs and the game's thread share; everything under the mutex. A path
// is in `entries` once either side knows of it, and each picture is decoded by whoever
// claims it first: a job claims a queued one when it begins, the game any one it asks for.
struct AssetStore::Decodes {
  enum class State {
    Queued,   // handed to the workers, not begun
    Working,  // a worker decodes it
    Ready,    // decoded (or failed: no image), not taken yet
    Game,     // the game's thread has it, or decodes it itself
  };
  struct Entry {
    State state = State::Queued;
    std::optional<Bitmap> image;
  };
  std::mutex mutex;
  std::map<std::string, Entry> entries;

  // A worker's decode of one picture, unless the game's thread has claimed it first.
  void decode(const ImageCodec& codec, const std::string& path, const std::string& file) {
    {
      std::lock_guard lock(mutex);
      Entry& entry = entries[path];
      if (entry.state != State::Queued) return;
      entry.state = State::Working;
    }
    std::optional<Bitmap> image;
    std::string bytes;
    if (!file.empty() && readBytes(file, bytes))
      image = codec.decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    std::lock_guard lock(mutex);
    Entry& entry = entries[path];
    if (entry.state != State::Working) return;  // the game's thread decoded it meanwhile
    entry.state = State::Ready;
    entry.image = std::move(image);
  }
  // Any thread: makes a picture nobody knows of yet a worker's to decode.
  bool queue(const std::string& path) {
    std::lock_guard lock(mutex);
    if (entries.count(path)) return false;
    entries[path].state = State::Queued;
    return true;
  }
  // The game's thread takes a picture no worker has begun.
  bool claimQueued(const std::string& path) {
    std::lock_guard lock(mutex);
    auto it = entries.find(path);
    if (it == entries.end() || it->second.state != State::Queued) return false;
    it->second.state = State::Game;
    return true;
  }
};

namespace {

// The pictures the JSON files name, and those of the templates they name in turn: a
// worker's walk, which reads files and touches nothing of the store.
std::set<std::string> picturesNamed(const std::vector<std::string>& files,
                                    const std::string& templatesRoot, const JobToken& token) {
  std::set<std::string> images, templates, walked;
  for (const std::string& file : files) {
    std::string text;
    if (!readBytes(file, text)) continue;
    Json j = Json::parse(text, nullptr, false, true);
    if (!j.is_discarded()) collectNames(j, 0, images, templates);
  }
  while (!templates.empty() && !token.cancelled()) {
    std::string name = *templates.begin();
    templates.erase(templates.begin());
    if (!walked.insert(name).second || name.find("..") != std::string::npos) continue;
    std::string text;
    if (!readBytes(templatesRoot + "/" + name + ".json", text)) continue;
    Json j = Json::parse(text, nullptr, false, true);
    if (!j.is_discarded()) collectNames(j, 0, images, templates);
  }
  return images;
}

}  // namespace

std::vector<std::string> AssetStore::handOverNamed(const Json& data) {
  std::set<std::string> images, templates;
  collectNames(data, 0, images, templates);
  // Templates may name templates; each is walked once per store.
  while (!templates.empty()) {
    std::string name = *templates.begin();
    templates.erase(templates.begin());
    if (!m_prefetchedTemplates.insert(name).second) continue;
    if (auto t = templ(name)) collectNames(t->json, 0, images, templates);
  }
  std::vector<std::string> batch;
  for (const std::string& path : images) {
    if (m_textures.count(path)) continue;
    handOver(path, JobPriority::Normal);
    batch.push_back(path);
  }
  return batch;
}

void AssetStore::decodeSceneAhead(const std::string& scene) {
  std::string file = resolve("scenes/" + scene + ".json");
  if (!m_workers || file.empty()) return;
  // One worker walks the scene's names; each picture is then a job of its own, and only
  // the decodes' shared state crosses back (the game's thread takes them when asked).
  m_jobs.push_back(
      m_workers->submit([workers = m_workers, decodes = m_decodes, codec = m_codec, root = m_root,
                         file, templatesRoot = resolve("templates")](const JobToken& token) {
        for (const std::string& path : picturesNamed({file}, templatesRoot, token)) {
          std::string picture = resolveIn(root, path);
          if (picture.empty() || !decodes->queue(path)) continue;
          workers->submit([decodes, codec, path, picture](const JobToken&) {
            decodes->decode(*codec, path, picture);
          });
        }
      }));
}

void AssetStore::prefetchImages(const Json& data) {
  std::vector<std::string> batch = handOverNamed(data);
  // Working along: whatever no worker has begun is decoded here, in the same order; what
  // the workers have finished by the end is taken in.
  for (const std::string& path : batch) {
    if (!m_decodes->claimQueued(path)) continue;
    std::string file = findFile(*this, path, nullptr), bytes;
    if (file.empty() || !readBytes(file, bytes)) continue;
    if (auto image = m_codec->decode(
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())))
      addTexture(path, std::move(*image));
  }
  adoptDecoded();
}

std::shared_ptr<AssetStore::Decodes> AssetStore::makeDecodes() {
  return std::make_shared<Decodes>();
}

void AssetStore::setWorkers(WorkerPool* workers) {
  for (JobHandle& job : m_jobs) job.cancel();
  m_jobs.clear();
  m_workers = workers;
  // What was handed over and not begun is the game's thread's again.
  std::lock_guard lock(m_decodes->mutex);
  for (auto& [path, entry] : m_decodes->entries)
    if (entry.state == Decodes::State::Queued) entry.state = Decodes::State::Game;
}

std::optional<Bitmap> AssetStore::takeDecoded(const std::string& path) {
  std::lock_guard lock(m_decodes->mutex);
  Decodes::Entry& entry = m_decodes->entries[path];
  std::optional<Bitmap> image;
  if (entry.state == Decodes::State::Ready) image = std::move(entry.image);
  entry.state = Decodes::State::Game;
  entry.image.reset();
  return image;
}

bool AssetStore::handOver(const std::string& path, JobPriority priority) {
  {
    std::lock_guard lock(m_decodes->mutex);
    if (m_decodes->entries.count(path)) return false;
    // Without workers it waits for the game's thread (prefetchImages works along).
    m_decodes->entries[path].state = Decodes::State::Queued;
  }
  if (!m_workers) return true;
  // Only bytes and pixels cross threads; the textures are made here, on the game's thread.
  std::erase_if(m_jobs, [](const JobHandle& job) { return !job.pending(); });
  m_jobs.push_back(m_workers->submit(
      [decodes = m_decodes, codec = m_codec, path, file = resolve(path)](const JobToken&) {
        decodes->decode(*codec, path, file);
      },
      [this] { adoptDecoded(); }, priority));
  return true;
}

void AssetStore::adoptDecoded() {
  std::vector<std::pair<std::string, Bitmap>> ready;
  {
    std::lock_guard lock(m_decodes->mutex);
    for (auto& [path, entry] : m_decodes->entries) {
      if (entry.state != Decodes::State::Ready) continue;
      // A failed picture stays for its field to load and report.
      if (entry.image) {
        entry.state = Decodes::State::Game;
        ready.emplace_back(path, std::move(*entry.image));
        entry.image.reset();
      }
    }
  }
  for (auto& [path, image] : ready)
    if (!m_textures.count(path)) addTexture(path, std::move(image));
}

void AssetStore::decodeAllInBackground() {
  if (m_backgroundStarted || !m_workers || m_workers->runsInline()) return;
  m_backgroundStarted = true;
  // A worker walks the scene and template files for picture names (it reads files and
  // touches nothing of the store); the pictures are then handed over one by one.
  m_jobs.push_back(m_workers->submit(
      [scenes = resolve("scenes"), templatesRoot = resolve("templates")](const JobToken& token) {
        std::vector<std::string> files;
        std::error_code ec;
        for (fs::directory_iterator it(scenes, ec), end; !ec && it != end; it.increment(ec))
          if (it->path().extension() == ".json") files.push_back(it->path().string());
        return picturesNamed(files, templatesRoot, token);
      },
      [this](std::set<std::string> images) {
        for (const std::string& path : images)
          if (!m_textures.count(path) && !resolve(path).empty()) handOver(path, JobPriority::Low);
      },
      JobPriority::Low));
}

}  // namespace peekshot::engine
