// Scripted input files are JSON lines typed by people and written by tools; the parser must
// turn any text into events or one line saying where it is wrong, and applying what it
// accepts must be safe.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"
#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

using namespace peekshot::engine;
using namespace peekshot::app;

namespace {

// Parses `text`; a refusal must come with a message that names what is wrong.
std::optional<InputScript> parseOrSayWhy(std::string_view text) {
  std::string error;
  std::optional<InputScript> script = InputScript::parse(text, "fuzz.jsonl", &error);
  if (script) return script;
  if (error.empty()) std::abort();
  // The catch-all for the JSON library's own exceptions is a last guard; reaching it means
  // a check is missing. (Only the whole message counts: other messages quote the line's
  // own text, which may say anything.)
  size_t at = error.find(": ", std::string_view("fuzz.jsonl:").size());
  if (at != std::string::npos && error.compare(at, std::string::npos, ": not a valid event") == 0)
    std::abort();
  return std::nullopt;
}

// The lines people get wrong by hand: an object line of the input again with one of its
// fields left out, and with one field's value of each other type. Byte mutations alone
// take minutes to drop exactly one field and keep the line valid JSON. The fuzzer varies
// one line per input, picked from its bytes, to stay fast; the corpus replay test defines
// PEEKSHOT_FUZZ_EVERY_LINE and varies them all.
void tryEachFieldMissingOrRetyped(std::string_view text) {
  const nlohmann::json others[] = {
      nullptr, 0, 2.5, "", true, nlohmann::json::array(), nlohmann::json::object()};
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size() && lines.size() < 16;) {
    size_t end = std::min(text.find('\n', start), text.size());
    if (end - start <= 4096) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty()) return;
#ifdef PEEKSHOT_FUZZ_EVERY_LINE
  const size_t first = 0, count = lines.size();
#else
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  const size_t first = hash % lines.size(), count = 1;
#endif
  for (size_t n = first; n < first + count; ++n) {
    nlohmann::json j = nlohmann::json::parse(lines[n], nullptr, false);
    if (!j.is_object() || j.size() > 8) continue;
    for (auto it = j.begin(); it != j.end(); ++it) {
      nlohmann::json without = j;
      without.erase(it.key());
      parseOrSayWhy(without.dump());
      for (const nlohmann::json& other : others) {
        nlohmann::json retyped = j;
        retyped[it.key()] = other;
        parseOrSayWhy(retyped.dump());
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  tryEachFieldMissingOrRetyped(text);
  std::optional<InputScript> script = parseOrSayWhy(text);
  if (!script) return 0;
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
