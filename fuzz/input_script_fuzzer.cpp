// Scripted input files are JSON lines typed by people and written by tools; the parser must
// turn any text into events or one line saying where it is wrong, and applying what it
// accepts must be safe.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

using namespace peekshot::engine;
using namespace peekshot::app;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::optional<InputScript> script = InputScript::parse(text, "fuzz.jsonl", &error);
  if (!script) {
    if (error.empty()) std::abort();
    // Promised: the message names the field. The catch-all for the JSON library's own
    // exceptions is a last guard; reaching it means a check is missing.
    if (error.find(": not a valid event") != std::string::npos) std::abort();
    return 0;
  }
  int64_t last = -1;
  for (const ScriptEvent& e : script->events()) {
    if (e.frame < last) std::abort();  // promised: in frame order
    last = e.frame;
  }
  static MemoryPreferenceStore store;
  ServiceSet services;
  StandardEngine engine(services.store(store));
  engine.log().setEcho(false);
  std::set<int64_t> frames;
  for (const ScriptEvent& e : script->events()) frames.insert(e.frame);
  int applied = 0;
  for (int64_t frame : frames) {
    if (++applied > 64) break;
    script->apply(frame, engine);
    engine.step();
  }
  return 0;
}
