#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "app/frame_times.h"
#include "app/library_messages.h"
#include "app/run_session.h"
#include "app/window_geometry.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "os/audio/sdl_mixer_backend.h"
#include "os/audio/track_lengths.h"
#include "os/bus/session_bus.h"
#include "os/image/png_jpeg_codec.h"
#include "os/input/sdl_input.h"
#include "os/video/sdl_backend.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// A frame that took longer than this (a debugger stop, a stalled disk) counts as this
// long, so the game does not leap ahead; the frame clock restarts instead of catching up.
constexpr double kMaxFrameSeconds = 0.25;
// A frame presented within this of its time is on time (a sleep wakes a little late).
constexpr std::chrono::microseconds kOnTime{2000};
// How long a suspended loop sleeps between looks at the event queue.
constexpr int kSuspendedWaitMs = 250;
// The X11 class and Wayland app id: the launcher's name and StartupWMClass, so a desktop
// shows the window under its launcher's entry and icon.
constexpr const char* kAppId = "io.peekshot.Peekshot";
// The launcher's 256-pixel icon, also shown by the window itself.
constexpr const char* kWindowIconAsset = "sprites/window_icon.png";

// Owns SDL's video subsystem and the window for the length of the loop.
struct WindowHandle {
  SDL_Window* window = nullptr;
  ~WindowHandle() {
    if (window) SDL_DestroyWindow(window);
    // A failed audio device may still be going down on its own thread.
    SdlMixerBackend::finishRelease();
    SDL_Quit();
  }
};

void toggleFullscreen(SDL_Window* window) {
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// A window without its icon still works, so a missing or damaged icon is passed over.
void setWindowIcon(SDL_Window* window, std::optional<Bitmap> icon) {
  if (!icon) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon->rgba.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// Whether SDL_VIDEODRIVER names this driver (it may be a comma-separated list).
bool videoDriverAskedFor(std::string_view name) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  std::string_view list = asked ? asked : "";
  while (!list.empty()) {
    size_t comma = list.find(',');
    if (list.substr(0, comma) == name) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

int noDisplay(const std::string& why) {
  std::cerr << "peekshot: no display available (" << why
            << "); to run without a window: peekshot --headless --frames 300 --screenshot "
               "299:frame.png\n";
  return kExitFailure;
}

// Whether the game runs or waits: it waits while its window is minimised, hidden or not
// focused, unless told to keep running.
class Suspension {
 public:
  explicit Suspension(bool keepRunning) : m_keepRunning(keepRunning) {}
  void onWindowEvent(uint8_t event) {
    switch (event) {
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_HIDDEN:
        m_minimised = true;
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN:
        m_minimised = false;
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        m_unfocused = true;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_unfocused = false;
        break;
      default:
        break;
    }
  }
  bool suspended() const { return !m_keepRunning && (m_minimised || m_unfocused); }

 private:
  bool m_keepRunning;
  // A window starts as running: without a window manager (a bare X server) the focus
  // event may never come, and the game must not wait for it forever.
  bool m_minimised = false;
  bool m_unfocused = false;
};

}  // namespace

int runWindowLoop(RunSession& session) {
  const RunOptions& options = session.options();
  FrameTimesWriter frameTimes;
  if (!openIfNamed(frameTimes, options.frameTimesFile)) return kExitUsage;
  // Pacing is ours: a vsynced present would tie the frame rate to the display's.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  const bool software = preferSoftwareWindowRendering();
  LibraryMessages libraries(session.runLog());  // outlives the window: SDL_Quit may still talk
  // SDL 2 reads the class from the environment as the video subsystem starts; a class the
  // user set there wins, and ours is not passed on to the programs the game starts.
  std::vector<const char*> classVariables;  // set for the start of the video only
  for (const char* name : {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"})
    if (!std::getenv(name) && setenv(name, kAppId, 0) == 0) classVariables.push_back(name);
  // Without a session bus, SDL's screen saver and input method code would have D-Bus start
  // a helper program to look for one (a fork and a search of the PATH, at every start);
  // while the video starts, the bus is said to be off instead.
  if (sessionBusAddress().empty() && setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0) == 0)
    classVariables.push_back("DBUS_SESSION_BUS_ADDRESS");
  // The store, the first scene's pictures and the icon are made ready while the video starts.
  session.warmUp();
  std::future<std::optional<Bitmap>> icon =
      session.startAhead([file = options.assetsDir + "/" + kWindowIconAsset] {
        return PngJpegCodec().decodeFile(file);
      });
  WindowHandle handle;
  int init = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  for (const char* name : classVariables) unsetenv(name);
  if (init != 0) return noDisplay(SDL_GetError());
  // With no display SDL falls back to its off-screen driver, and the game would run in a
  // window nobody can see until it is killed. Only a run that asks for it gets it.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && std::string_view(driver) == "offscreen" && !videoDriverAskedFor("offscreen"))
    return noDisplay("neither DISPLAY nor WAYLAND_DISPLAY names one");

  // The window opens on the display under the mouse, sized to fit its usable area.
  int display = 0;
  {
    SDL_Point mouse{0, 0};
    SDL_GetGlobalMouseState(&mouse.x, &mouse.y);
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
      SDL_Rect bounds;
      if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&mouse, &bounds)) display = d;
    }
  }
  ScreenSize size;
  if (options.size) {
    size = *options.size;
  } else {
    SDL_Rect usable{0, 0, 1280, 720};
    SDL_GetDisplayUsableBounds(display, &usable);
    size = defaultWindowSize(usable.w, usable.h);
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  handle.window =
      SDL_CreateWindow("peekshot", SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                       SDL_WINDOWPOS_CENTERED_DISPLAY(display), size.width, size.height, flags);
  if (!handle.window) return noDisplay(SDL_GetError());
  SDL_Window* window = handle.window;
  SDL_SetWindowMinimumSize(window, kMinWindowWidth, kMinWindowHeight);
  setWindowIcon(window, icon.get());

  std::string error;
  std::unique_ptr<WindowRenderBackend> backend = createWindowBackend(window, software, &error);
  if (!backend) {
    std::cerr << "peekshot: " << error << '\n';
    return kExitFailure;
  }
  WindowRenderBackend* view = backend.get();

  std::string audioError;
  std::unique_ptr<AudioBackend> audio = SdlMixerBackend::create(&audioError);
  std::string audioProblem;
  if (!audio) {
    // Held for the whole run: its dummy device wakes seldom.
    audio = std::make_unique<os::HeadlessAudioBackend>(TrackLengths::kQuietWhileHeld);
    audioProblem = "audio: no device (" + audioError + "); running silent";
  }

  SdlInputFeeder::Geometry geometry;
  auto measure = [&] {
    SDL_GetWindowSize(window, &geometry.windowWidth, &geometry.windowHeight);
    SDL_GetWindowSizeInPixels(window, &geometry.drawableWidth, &geometry.drawableHeight);
    geometry.viewport = letterboxViewport(geometry.drawableWidth, geometry.drawableHeight);
  };
  measure();
  Engine::Screen firstScreen{std::max(1, geometry.viewport.w), std::max(1, geometry.viewport.h)};
  view->setViewport(geometry.viewport.x, geometry.viewport.y, firstScreen.width,
                    firstScreen.height);

  int code = session.start(std::move(audio), audioProblem, std::move(backend), firstScreen);
  if (code != kExitOk) {
    session.shutdown();
    return code;
  }
  session.setFullscreenToggle(
      [window] { toggleFullscreen(window); },
      [window] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0; });
  session.setPointerControl(
      [](bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); });
  Engine& engine = session.engine();
  Input& input = engine.input();
  {
    SdlInputFeeder feeder(input, false);
    // The pads start after the first frame is on the screen; they are read from the next.
    bool padsStarted = false;
    auto startPads = [&] {
      padsStarted = true;
      feeder.startPads();
      std::string mappingsError;
      if (feeder.loadMappings(engine.assets().resolve(SdlInputFeeder::kMappingsAsset),
                              &mappingsError) < 0)
        engine.log().line("input: " + mappingsError);
    };

    Suspension suspension(options.keepRunning);
    bool paused = false;
    bool closing = false;
    bool restartClock = true;
    Clock::time_point lastStart;
    // When the frame being made is to be presented.
    Clock::time_point deadline = Clock::now();
    const auto frameLength = std::chrono::duration_cast<Clock::duration>(Seconds(Time::kFixedStep));
    bool waitedForPresent = false;
    // When the frame went to the screen: its time, or later for a frame late to it.
    Clock::time_point presentedAt;
    auto waitForPresent = [&] {
      waitedForPresent = true;
      if (deadline > Clock::now()) std::this_thread::sleep_until(deadline);
      // Waking a little after the time is not lateness: the steps keep their own spacing
      // rather than each adding the sleep's overshoot to the next.
      Clock::time_point now = Clock::now();
      presentedAt = now - deadline < kOnTime ? deadline : now;
    };
    engine.setBeforePresent(waitForPresent);

    while (!closing) {
      session.beginFrame();
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closing = true;
        if (e.type == SDL_WINDOWEVENT) {
          view->loseFrame();  // uncovered, resized, restored: drawn again in full
          suspension.onWindowEvent(e.window.event);
          // Releases would happen elsewhere and never arrive: nothing stays held.
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.releaseAll();
        }
        if (e.type == SDL_KEYDOWN &&
            (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) &&
            (e.key.keysym.mod & KMOD_ALT)) {
          // Alt+Enter is the window's, not a confirm for the game.
          if (!e.key.repeat) toggleFullscreen(window);
          continue;
        }
        feeder.handleEvent(&e);
      }
      if (closing) break;

      if (suspension.suspended() != paused) {
        paused = suspension.suspended();
        session.audio().setPaused(paused);
      }
      if (paused) {
        SDL_WaitEventTimeout(nullptr, kSuspendedWaitMs);
        restartClock = true;
        continue;
      }

      Clock::time_point now = Clock::now();
      if (restartClock) {
        // The first frame, or the first after a pause: one ordinary step, no leap.
        engine.time().deltaTime = static_cast<float>(Time::kFixedStep);
        deadline = now;
        restartClock = false;
      } else {
        double measured = Seconds(now - lastStart).count();
        engine.time().deltaTime = static_cast<float>(std::min(measured, kMaxFrameSeconds));
      }
      lastStart = now;

      // Followed every frame: resizes, fullscreen switches and moves to a display with
      // another pixel density all change it.
      measure();
      if (!geometry.viewport.empty()) {
        view->setViewport(geometry.viewport.x, geometry.viewport.y, geometry.viewport.w,
                          geometry.viewport.h);
        engine.setScreen({geometry.viewport.w, geometry.viewport.h});
        feeder.setGeometry(geometry);
      }
      feeder.pollGamepads();
      // The frame is made at once and held until its time: a frame that takes long to make
      // (a scene load, a picture coming in) still reaches the screen a step after the one
      // before, where presenting it when done would show the one before for longer.
      waitedForPresent = false;
      session.runFrame();
      if (!waitedForPresent) waitForPresent();
      frameTimes.presented();
      if (!padsStarted) startPads();
      if (input.keyWentDown(Key::F11)) toggleFullscreen(window);
      if (session.finished()) break;

      // A frame late to the screen (the first, one that took longer than a step) sets the
      // clock again: the next comes a step after it, not sooner to catch up.
      deadline = presentedAt + frameLength;
    }
    engine.setBeforePresent(nullptr);
    SdlMixerBackend::finishRelease();
  }
  // The player asked to go: the window and the sound go at once, and the rest (the
  // engine, the services' threads and devices, the store's last write) is done out of
  // sight. Shutting a camera, a download or the sound device down can take a second or two.
  SDL_HideWindow(window);
  SDL_PumpEvents();
  session.audio().setPaused(true);
  int exit = session.exitCode();
  // The engine and the render backend go before the window does.
  session.shutdown();
  return exit;
}

}  // namespace peekshot::app
