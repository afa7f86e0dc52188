#pragma once

#include <string>

#include "engine/core/ref.h"

namespace peekshot::engine {
class Engine;
class Object;
class PreferenceStore;
}  // namespace peekshot::engine

namespace peekshot::os {

// A line across the top of every screen while the preference store cannot save: "Not
// saved: the disk is full". Whatever failed to save (a score, a setting, an unlock, a
// photo) stays in the store, which keeps trying; the line goes once a save works. It
// takes no clicks.
class SaveNotice {
 public:
  SaveNotice(engine::Engine& engine, const engine::PreferenceStore& store)
      : m_engine(engine), m_store(store) {}
  // Each frame, before the game's steps.
  void frame();

  static std::string lineFor(const std::string& why) { return "Not saved: " + why; }

 private:
  void show(const std::string& line);

  engine::Engine& m_engine;
  const engine::PreferenceStore& m_store;
  engine::Ref<engine::Object> m_root;
  std::string m_shown;
};

}  // namespace peekshot::os
