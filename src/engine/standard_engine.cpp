/*
 * Wraps the mixer's clock, input with the UI, physics contacts and drawing in small systems that
 * forward the engine's hooks to them. The constructor builds these parts, makes them known to the
 * engine through provide(), then hands over the systems that own them. Without a render backend
 * the drawing system is neither built nor added.
 */
#include "engine/standard_engine.h"

#include "engine/audio/audio_backend.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "engine/ui/event_system.h"

namespace peekshot::engine {

namespace {

// The mixer's clock follows game time: simulated mixers count a clip's length in it.
class AudioClock : public EngineSystem {
 public:
  explicit AudioClock(Engine& engine) : m_engine(engine) {}
  void input() override {
    // Frames 0 and 1 leave the mixer where it is; the first advance comes with frame 2 and its
    // delta.
    if (m_engine.time().frame > 1) m_engine.audio().advance(m_engine.time().deltaTime);
  }

 private:
  Engine& m_engine;
};

// Input first (the frame's events end, action maps fire), then the UI turns presses into
// clicks; contacts at step 3.
class InputAndUi : public EngineSystem {
 public:
  explicit InputAndUi(Engine& engine) : ui(engine) {}
  void input() override {
    // The feed is closed first because ui.process() reads the presses, releases and keys of this
    // frame.
    devices.endFeed();
    ui.process();
  }
  Input devices;
  EventSystem ui;
};

class Contacts : public EngineSystem {
 public:
  explicit Contacts(Engine& engine) : physics(engine) {}
  void contacts() override { physics.step(); }
  Physics physics;
};

class Drawing : public EngineSystem {
 public:
  Drawing(Engine& engine, RenderBackend& backend) : renderer(engine, backend) {}
  void render() override { renderer.render(); }
  void finish() override { renderer.finish(); }
  void present() override { renderer.present(); }
  Renderer renderer;
};

}  // namespace

StandardEngine::StandardEngine(const Services& services, uint64_t seed, RenderBackend* backend)
    : Engine(services, seed) {
  auto inputAndUi = std::make_unique<InputAndUi>(*this);
  auto contacts = std::make_unique<Contacts>(*this);
  std::unique_ptr<Drawing> drawing;
  if (backend) drawing = std::make_unique<Drawing>(*this, *backend);
  // This must come before the moves below, which leave the local pointers null. The parts keep
  // their addresses, since only ownership changes hands.
  provide(contacts->physics, inputAndUi->devices, inputAndUi->ui,
          drawing ? &drawing->renderer : nullptr);
  addSystem(std::make_unique<AudioClock>(*this));
  addSystem(std::move(inputAndUi));
  addSystem(std::move(contacts));
  if (drawing) addSystem(std::move(drawing));
}

}  // namespace peekshot::engine
