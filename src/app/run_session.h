#pragma once

#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/desktop_services.h"
#include "app/input_script.h"
#include "app/run_log.h"
#include "app/runner.h"
#include "app/trace_writer.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/worker_pool.h"
#include "os/image/png_jpeg_codec.h"
#include "os/permissions/permission_dialog.h"
#include "os/store/save_notice.h"
#include "os/text/ttf_text_rasterizer.h"

namespace peekshot::engine {
class AssetStore;
class AudioBackend;
class RenderBackend;
class SceneLoader;
}  // namespace peekshot::engine

namespace peekshot::os {
class SqlitePreferenceStore;
}  // namespace peekshot::os

namespace peekshot::app {

// One game run, whichever loop drives it: the services, the engine on them, and the
// runner's own part of each frame (scripted input, trace, screenshots). The loops own the
// devices (window, audio device, render backend) and hand them in at start().
class RunSession final : public engine::AppControl {
 public:
  RunSession(const RunOptions& options, RegisterComponents registerComponents);
  ~RunSession() override;
  RunSession(const RunSession&) = delete;
  RunSession& operator=(const RunSession&) = delete;

  // Checks what the command line names before any device is opened: the assets folder,
  // the first scene, the input script, the trace file. kExitOk, or an exit code after one
  // message on stderr.
  int prepare();
  // Before the devices open: the workers start, and on them the preference store opens and
  // the first scene's pictures decode, while the loop starts the video and the sound on
  // this thread. start() takes what is ready and does the rest itself. Called by start()
  // when the loop has not.
  void warmUp();
  // Start-up work whose result the loop waits for before its first frame (the window's
  // icon): done on a worker, or at once by a headless run's inline workers.
  template <class Work>
  auto startAhead(Work work) -> std::future<std::invoke_result_t<Work&>>;
  // Takes the preference store (waiting for its opening, if a worker is still on it) and
  // builds the engine on these devices (the renderer may be null: nothing is drawn),
  // registers the components and loads the first scene. `audioProblem`, if not empty, is
  // logged once as the run's first line. Returns like prepare().
  int start(std::unique_ptr<engine::AudioBackend> audio, const std::string& audioProblem,
            std::unique_ptr<engine::RenderBackend> renderer, engine::Engine::Screen screen);

  // The frame, in the order the loops follow:
  //   beginFrame(); the loop feeds device events; runFrame();
  // runFrame applies the script's events for the frame, then steps the engine.
  void beginFrame();
  void runFrame();
  // The frame count is reached, or the game or the window asked to quit.
  bool finished() const;
  // Removes the engine, then the devices, in that order; the window loop calls it before
  // its window goes. The preference store stays until the session does.
  void shutdown();
  // kExitOk, or kExitFailure when a screenshot could not be written.
  int exitCode() const { return m_failed ? kExitFailure : kExitOk; }

  engine::Engine& engine() { return *m_engine; }
  engine::AudioBackend& audio() { return *m_audio; }
  engine::RenderBackend* renderBackend() { return m_renderer.get(); }
  const RunOptions& options() const { return m_options; }
  // Where the run's log lines go (the log file; stderr with --verbose).
  RunLog& runLog() { return m_runLog; }

  // AppControl: the game's quit (and the window's close) end the run after this frame.
  void quit() override { m_quit = true; }
  void toggleFullscreen() override {
    if (m_toggleFullscreen) m_toggleFullscreen();
  }
  bool isFullscreen() const override { return m_isFullscreen && m_isFullscreen(); }
  void setFullscreenToggle(std::function<void()> toggle, std::function<bool()> isFullscreen) {
    m_toggleFullscreen = std::move(toggle);
    m_isFullscreen = std::move(isFullscreen);
  }
  void setPointerVisible(bool visible) override {
    if (m_setPointerVisible) m_setPointerVisible(visible);
  }
  void setPointerControl(std::function<void(bool)> show) { m_setPointerVisible = std::move(show); }

 private:
  bool isLastFrame() const;
  void endOfFrame();
  void writeScreenshot(const ScreenshotRequest& shot);

  const RunOptions& m_options;
  RegisterComponents m_register;
  // First: every log of the run writes through it, to the end.
  RunLog m_runLog;
  // The store logs here: it must outlive the store, and the store must outlive the engine
  // (components may write preferences when they are destroyed). Its lines are handed to
  // the engine's log each frame, so they reach the trace too.
  engine::Log m_storeLog;
  std::unique_ptr<os::SqlitePreferenceStore> m_store;
  // Stateless, so they are made first and go last.
  os::PngJpegCodec m_codec;
  os::TtfTextRasterizer m_text;
  // The queue the workers' results come back by, and the run's one worker pool; the pool
  // goes right after the services that hand it work.
  engine::MainThreadQueue m_mainThread;
  std::unique_ptr<engine::WorkerPool> m_workers;
  // The store while a worker opens it (see warmUp).
  std::future<std::unique_ptr<os::SqlitePreferenceStore>> m_storeOpening;
  std::unique_ptr<engine::AudioBackend> m_audio;
  std::unique_ptr<engine::AssetStore> m_assets;
  std::unique_ptr<DesktopServices> m_services;
  std::unique_ptr<os::PermissionDialog> m_permissionDialog;  // --permissions ask
  std::unique_ptr<os::SaveNotice> m_saveNotice;
  std::unique_ptr<engine::SceneLoader> m_scenes;
  std::unique_ptr<engine::RenderBackend> m_renderer;
  std::optional<InputScript> m_script;
  std::ofstream m_traceFile;
  std::unique_ptr<TraceWriter> m_trace;
  std::unique_ptr<engine::Engine> m_engine;  // last: destroyed first, while every service is there
  std::function<void()> m_toggleFullscreen;
  std::function<bool()> m_isFullscreen;
  std::function<void(bool)> m_setPointerVisible;
  bool m_quit = false;
  bool m_failed = false;
};

template <class Work>
auto RunSession::startAhead(Work work) -> std::future<std::invoke_result_t<Work&>> {
  warmUp();
  using Result = std::invoke_result_t<Work&>;
  auto promise = std::make_shared<std::promise<Result>>();
  std::future<Result> result = promise->get_future();
  m_workers->submit([promise, work = std::move(work)](const engine::JobToken&) mutable {
    promise->set_value(work());
  });
  return result;
}

// The two loops; each returns the process exit code.
int runHeadlessLoop(RunSession& session);
int runWindowLoop(RunSession& session);

}  // namespace peekshot::app
