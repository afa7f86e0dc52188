#include <iostream>

#include "app/frame_times.h"
#include "app/run_session.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

// No window and no audio device: every frame is exactly one fixed step of game time, so
// the same seed and script always give the same run.
int runHeadlessLoop(RunSession& session) {
  const RunOptions& options = session.options();
  FrameTimesWriter frameTimes;
  if (!openIfNamed(frameTimes, options.frameTimesFile)) return kExitUsage;
  ScreenSize size = options.size.value_or(RunOptions::kHeadlessDefaultSize);
  std::unique_ptr<RenderBackend> renderer;
  if (options.render) {
    std::string error;
    renderer = createSoftwareBackend(size.width, size.height, &error);
    if (!renderer) {
      std::cerr << "peekshot: cannot render off screen: " << error << '\n';
      return kExitFailure;
    }
  }
  int code = session.start(std::make_unique<os::HeadlessAudioBackend>(), "", std::move(renderer),
                           {size.width, size.height});
  if (code != kExitOk) return code;
  while (!session.finished()) {
    session.beginFrame();
    session.runFrame();
    frameTimes.presented();
  }
  return session.exitCode();
}

}  // namespace peekshot::app
