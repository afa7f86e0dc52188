#include "app/run_session.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>

#include "engine/audio/audio_backend.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/services/image_codec.h"
#include "engine/standard_engine.h"
#include "os/store/sqlite_preference_store.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

namespace {

int fail(int code, const std::string& message) {
  std::cerr << "peekshot: " << message << '\n';
  return code;
}

std::string listScenes(const std::string& assetsDir) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(assetsDir) / "scenes", ec), end; !ec && it != end;
       it.increment(ec))
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}

}  // namespace

RunSession::RunSession(const RunOptions& options, RegisterComponents registerComponents)
    : m_options(options),
      m_register(std::move(registerComponents)),
      m_runLog(options.logFile.empty() ? defaultLogFile() : options.logFile, options.verbose) {}

RunSession::~RunSession() {
  shutdown();
  m_store.reset();
}

void RunSession::shutdown() {
  // Lines no frame handed on (a run that stopped before its first frame) and lines of
  // saves made as components are destroyed must still be heard.
  for (const std::string& line : m_storeLog.takeFrameLines()) m_runLog.write(line);
  m_storeLog.setSink(&m_runLog);
  m_engine.reset();
  m_permissionDialog.reset();
  // The workers go with the services; the store, which stays a little longer, lets go of
  // them first.
  if (m_assets) m_assets->setWorkers(nullptr);
  m_services.reset();
  m_workers.reset();
  m_scenes.reset();
  m_assets.reset();  // textures and clips before the renderer and the mixer they came from
  m_renderer.reset();
  m_audio.reset();
}

int RunSession::prepare() {
  std::error_code ec;
  if (!std::filesystem::is_directory(m_options.assetsDir, ec))
    return fail(kExitUsage,
                "no assets folder at '" + m_options.assetsDir + "' (give one with --assets DIR)");
  if (!AssetStore(m_options.assetsDir, nullptr, nullptr).hasScene(m_options.scene))
    return fail(kExitUsage, "unknown scene '" + m_options.scene + "' (scenes in " +
                                m_options.assetsDir +
                                "/scenes: " + listScenes(m_options.assetsDir) + ")");

  if (!m_options.inputFile.empty()) {
    std::string error;
    m_script = InputScript::load(m_options.inputFile, &error);
    if (!m_script) return fail(kExitUsage, error);
  }
  if (!m_options.traceFile.empty()) {
    m_traceFile.open(m_options.traceFile, std::ios::binary | std::ios::trunc);
    if (!m_traceFile)
      return fail(kExitUsage, "cannot write the trace file '" + m_options.traceFile + "'");
    m_trace = std::make_unique<TraceWriter>(
        m_traceFile, TraceFilter{m_options.traceObjects, m_options.traceEvery});
  }
  return kExitOk;
}

void RunSession::warmUp() {
  if (m_workers) return;
  // A headless run is a test or a benchmark: inline workers keep it repeatable.
  m_workers = std::make_unique<WorkerPool>(
      m_mainThread, m_options.headless ? WorkerPool::kInline : WorkerPool::defaultThreads());
  // Until the engine exists the store's lines wait in its log; the frame hook hands them on.
  // Only the worker writes to it until start() has the store.
  m_storeLog.setSink(&m_runLog.relay());
  auto opened = std::make_shared<std::promise<std::unique_ptr<SqlitePreferenceStore>>>();
  m_storeOpening = opened->get_future();
  m_workers->submit(
      [opened, path = preferenceStorePath(m_options.dataDir), log = &m_storeLog](const JobToken&) {
        opened->set_value(SqlitePreferenceStore::open(path, *log));
      });
  // The clips wait for the sound device; the pictures need nothing but the codec.
  m_assets = std::make_unique<AssetStore>(m_options.assetsDir, nullptr, &m_codec);
  m_assets->setWorkers(m_workers.get());
  m_assets->decodeSceneAhead(m_options.scene);
}

int RunSession::start(std::unique_ptr<AudioBackend> audio, const std::string& audioProblem,
                      std::unique_ptr<RenderBackend> renderer, Engine::Screen screen) {
  warmUp();
  m_store = m_storeOpening.get();
  m_audio = std::move(audio);
  m_renderer = std::move(renderer);
  m_assets->setAudio(m_audio.get());
  m_scenes = std::make_unique<SceneLoader>(*m_assets);
  m_services = std::make_unique<DesktopServices>(m_options, m_mainThread, *m_workers, *m_store,
                                                 *m_audio, *m_assets, m_codec, m_text, *this);
  m_services->log().setSink(&m_runLog.relay());

  uint64_t seed = m_options.seed ? *m_options.seed : std::random_device{}();
  m_engine = std::make_unique<StandardEngine>(m_services->services(), seed, m_renderer.get());
  Engine& engine = *m_engine;
  engine.log().setSink(&m_runLog);
  engine.setScreen(screen);
  if (!audioProblem.empty()) engine.log().notice(audioProblem);

  if (m_options.askPermissions)
    m_permissionDialog = std::make_unique<PermissionDialog>(engine, m_services->permissions());
  // The components, and the hooks of whoever drives the run (the demo pilot): their input
  // of a frame is in before the services read it (a tap on an ad's close button).
  if (m_register) m_register(engine, m_options);
  m_saveNotice = std::make_unique<SaveNotice>(engine, *m_store);
  engine.addFrameHook([this] {
    // Changes a failed save kept are tried again every two seconds, whether or not the game
    // saves again: the disk may have room by now.
    if (m_engine->time().frame % 60 == 0) m_store->retry();
    m_saveNotice->frame();
    for (std::string& line : m_storeLog.takeFrameLines()) m_engine->log().line(std::move(line));
    m_services->frame(*m_engine);
    if (m_permissionDialog) m_permissionDialog->frame();
  });
  // The ads are drawn before the screenshots are taken.
  m_services->attach(engine);
  engine.addEndOfFrameHook([this] { endOfFrame(); });

  engine.scenes().setSource(m_scenes.get());
  // A broken first scene is a startup error, like an unknown one; later loads only log.
  std::string error = SceneLoader::check(engine, *m_assets, m_options.scene);
  if (!error.empty()) return fail(kExitUsage, error);
  engine.scenes().load(m_options.scene, LoadMode::Single);
  engine.scenes().process();
  return kExitOk;
}

void RunSession::beginFrame() {
  m_engine->input().beginFrame();
}

void RunSession::runFrame() {
  if (m_script) m_script->apply(m_engine->time().frame + 1, *m_engine);
  m_engine->step();
}

bool RunSession::isLastFrame() const {
  return m_quit || m_engine->quitRequested() ||
         (m_options.frames && m_engine->time().frame >= *m_options.frames);
}

bool RunSession::finished() const {
  return m_engine && isLastFrame();
}

void RunSession::endOfFrame() {
  // The services' end of frame reads the game's captures: the focus mark comes after, as it
  // is the player's, not part of a picture.
  m_services->endOfFrame(*m_engine);
  int64_t frame = m_engine->time().frame;
  if (Renderer* renderer = m_engine->renderer()) renderer->drawFocusMark();
  for (const ScreenshotRequest& shot : m_options.screenshots)
    if (shot.frame == frame) writeScreenshot(shot);
  for (std::string& line : m_storeLog.takeFrameLines()) m_engine->log().line(std::move(line));
  for (std::string& line : m_services->log().takeFrameLines())
    m_engine->log().line(std::move(line));
  std::vector<ShareIntent> shared = m_services->takeShared();
  if (m_trace) {
    m_trace->addShared(shared);
    m_trace->endOfFrame(*m_engine, isLastFrame());
  }
}

void RunSession::writeScreenshot(const ScreenshotRequest& shot) {
  Renderer* renderer = m_engine->renderer();
  std::optional<Bitmap> image = renderer ? renderer->readScreen() : std::nullopt;
  std::string problem;
  if (!image) {
    problem = "the frame could not be read back";
  } else {
    std::vector<uint8_t> png = m_codec.encodePng(*image);
    std::ofstream out(shot.file, std::ios::binary | std::ios::trunc);
    if (png.empty())
      problem = "PNG encoding failed";
    else if (!out ||
             !out.write(reinterpret_cast<const char*>(png.data()),
                        static_cast<std::streamsize>(png.size())) ||
             !out.flush())
      problem = "cannot write the file";
  }
  if (problem.empty()) return;
  m_failed = true;
  fail(kExitFailure,
       "screenshot of frame " + std::to_string(shot.frame) + " to '" + shot.file + "': " + problem);
}

}  // namespace peekshot::app
