/*
 * Writes one JSON object per traced frame, holding the loaded scenes, the log, the selected
 * objects with their component fields, and any shares. Log lines and shares gather in m_log and
 * m_shared across skipped frames and are cleared once a line is written. A frame's shares must be
 * added before its endOfFrame call to appear in that frame's object.
 */
#include "app/trace_writer.h"

#include <algorithm>
#include <map>

#include "engine/core/component_type.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace peekshot::app {

using namespace engine;

bool TraceWriter::traces(int64_t frame, bool lastFrame) const {
  // With every at 10, frames 1, 10, 20 and so on are written, plus the last. It is a divisor, so
  // it must not be 0.
  return frame == 1 || lastFrame || frame % m_filter.every == 0;
}

void TraceWriter::endOfFrame(Engine& engine, bool lastFrame) {
  // Collected before the traces() check: with every at 10, a line logged in frame 7 appears in the
  // object for frame 10.
  std::vector<std::string> lines = engine.log().takeFrameLines();
  m_log.insert(m_log.end(), std::make_move_iterator(lines.begin()),
               std::make_move_iterator(lines.end()));
  if (!traces(engine.time().frame, lastFrame)) return;
  LineJson line = frameJson(engine, m_filter, m_log);
  if (!m_shared.empty()) {
    LineJson shared = LineJson::array();
    for (const ShareIntent& i : m_shared)
      shared.push_back({{"action", i.action},
                        {"type", i.type},
                        {"stream", i.stream},
                        {"text", i.text},
                        {"chooserTitle", i.chooserTitle}});
    line["shared"] = std::move(shared);
  }
  m_out << dump(line) << '\n';
  // Flushed per frame, so the frames already traced are in the file if the run ends abruptly.
  m_out.flush();
  m_log.clear();
  m_shared.clear();
}

void TraceWriter::addShared(const std::vector<ShareIntent>& intents) {
  m_shared.insert(m_shared.end(), intents.begin(), intents.end());
}

std::string TraceWriter::dump(const LineJson& j) {
  // An indent of -1 keeps the object on one line, as the one-line-per-frame format needs. Invalid
  // UTF-8 is replaced, where the default handler would throw.
  return j.dump(-1, ' ', false, LineJson::error_handler_t::replace);
}

TraceWriter::LineJson TraceWriter::frameJson(Engine& engine, const TraceFilter& filter,
                                             const std::vector<std::string>& log) {
  LineJson line = LineJson::object();
  line["frame"] = engine.time().frame;
  LineJson scenes = LineJson::array();
  for (const Scene* s : engine.scenes().loaded()) scenes.push_back(s->name());
  line["scenes"] = std::move(scenes);
  line["log"] = log;

  LineJson objects = LineJson::array();
  for (const auto& owned : engine.objects()) {
    const Object& o = *owned;
    // An empty filter lets every object through. Otherwise the name must match exactly, and
    // objects that share a listed name are all written.
    if (!filter.objects.empty() &&
        std::find(filter.objects.begin(), filter.objects.end(), o.name()) == filter.objects.end())
      continue;
    LineJson obj = LineJson::object();
    obj["id"] = o.id();
    obj["name"] = o.name();
    obj["scene"] = o.scene() ? LineJson(o.scene()->name()) : LineJson(nullptr);
    obj["tag"] = o.tag();
    obj["active"] = o.activeSelf();
    Vec3 p = o.localPosition();
    obj["pos"] = LineJson::array({p.x, p.y, p.z});
    LineJson components = LineJson::object();
    std::map<std::string, int> seen;
    for (const auto& c : o.components()) {
      const ComponentType* type = c->type();
      if (!type) continue;  // helpers the registry does not know have no table to show
      LineJson fields = type->writeFields(*c);
      // Set after writeFields, so it overrides a field called "enabled" that the type may have
      // written.
      fields["enabled"] = c->enabled();
      // A text drawn in another language than it is written in shows both.
      if (const auto* text = dynamic_cast<const Text*>(c.get())) {
        const std::string& shown = text->shown(engine);
        if (shown != text->text) fields["drawn"] = shown;
      }
      // A second component of one type gets "Type#2", so neither hides the other.
      int n = ++seen[type->name];
      components[n == 1 ? type->name : type->name + "#" + std::to_string(n)] = std::move(fields);
    }
    obj["components"] = std::move(components);
    objects.push_back(std::move(obj));
  }
  line["objects"] = std::move(objects);
  return line;
}

}  // namespace peekshot::app
