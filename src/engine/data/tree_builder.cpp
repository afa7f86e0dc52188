/*
 * Turns a parsed scene or template document into objects, with each reading step reporting its
 * errors through fail(). build() checks the top-level keys, counts the names and hands the entries
 * in file order to buildObject(), which reads parent, transform and components in turn. m_where
 * follows the reading position, so code that sets a part of it clears it again before moving on. A
 * throw leaves half-built objects in the lists: the caller then needs discard(), and calls
 * finish() only after a build() that returned.
 */
#include "engine/data/tree_builder.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/core/component_type.h"
#include "engine/core/engine.h"

namespace peekshot::engine {

namespace {

bool isOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The RectTransform is looked up by name so that the data layer does not depend on the UI.
constexpr std::string_view kRectTransform = "RectTransform";

}  // namespace

TreeBuilder::TreeBuilder(Engine& engine, AssetStore* assets, std::string file, Kind kind, Mode mode,
                         Scene* scene)
    : m_engine(engine),
      m_assets(assets),
      m_file(std::move(file)),
      m_kind(kind),
      m_mode(mode),
      m_scene(scene) {}

// Defined here because freeing m_owned needs the complete Object, which the header itself only
// forward-declares.
TreeBuilder::~TreeBuilder() = default;

// A builder without a store still works for documents whose readers never ask for one; the error
// comes at the first field that does.
AssetStore& TreeBuilder::assets() {
  if (!m_assets) fail("no asset store to load assets from");
  return *m_assets;
}

// The count covers the whole file, so a shared name fails even while only one of its objects is
// built. Duplicates that nothing refers to are allowed. Null means that no object of that name has
// been built so far, which during the first pass includes objects listed later.
Object* TreeBuilder::findObject(std::string_view name) {
  if (auto count = m_nameCount.find(name); count != m_nameCount.end() && count->second > 1)
    fail(inQuotes(name) + " is ambiguous: " + std::to_string(count->second) +
         " objects of the file have that name");
  auto it = m_byName.find(name);
  return it == m_byName.end() ? nullptr : it->second;
}

// The current place is copied along, so that an error found after the last object still names the
// field that asked for the reference.
void TreeBuilder::defer(std::function<void()> fn) {
  m_deferred.push_back({std::move(fn), m_where});
}

// Empty parts are left out. With object "Door", component Image and field size set, the text
// reads: scenes/Stage1.json: object "Door": component Image: field "size": message.
void TreeBuilder::fail(const std::string& message) {
  std::string text = m_file;
  if (!m_where.object.empty()) text += ": " + m_where.object;
  if (!m_where.component.empty()) text += ": component " + m_where.component;
  if (!m_where.field.empty()) text += ": field " + inQuotes(m_where.field);
  throw LoadError(text + ": " + message);
}

// A missing z keeps `out`'s own: [sx, sy] scales z by 1, not 0.
void TreeBuilder::readVec3(const Json& j, Vec3& out) {
  float v[3] = {out.x, out.y, out.z};
  detail::readFloats(v, 3, j, *this);
  out = {v[0], v[1], v[2]};
}

// A missing key leaves `out` as the caller set it, which makes the caller's initial value the
// default. If the reader throws, m_where.field stays set and the message names the key.
template <class T>
void TreeBuilder::readValue(const Json& desc, const char* key, T& out) {
  auto it = desc.find(key);
  if (it == desc.end()) return;
  m_where.field = key;
  FieldTraits<T>::read(out, *it, *this);
  m_where.field.clear();
}

// Meant for one document per builder: m_nameCount is added to here and discard() does not reset
// it, so the names of a second document would be counted on top of the first.
void TreeBuilder::build(const Json& document, const std::string& expectedName, Object* parent) {
  m_where = {};
  const Json& objects = checkDocument(document, expectedName);
  // Names are counted over the whole file first: a reference to a name that several
  // objects share is an error even when the second one comes later.
  for (const Json& desc : objects)
    if (desc.is_object())
      if (auto n = desc.find("name"); n != desc.end() && n->is_string())
        ++m_nameCount[n->get<std::string>()];
  m_objects.reserve(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) buildObject(objects[i], i, parent);
  // Every object exists now: resolve the references, each in the place that made it.
  for (size_t i = 0; i < m_deferred.size(); ++i) {
    // Moved out before it runs, because the function may call defer() again and make the vector
    // reallocate. The loop tests size() on each round, so entries added that way are run too.
    Deferred d = std::move(m_deferred[i]);
    m_where = std::move(d.where);
    d.fn();
  }
  m_deferred.clear();
  m_where = {};
}

// The result refers into `document`, which has to outlive its use. Only the key of the builder's
// own kind is accepted: a "template" key in a scene file is an unknown key.
const Json& TreeBuilder::checkDocument(const Json& document, const std::string& expectedName) {
  const char* nameKey = m_kind == Kind::Scene ? "scene" : "template";
  if (!document.is_object())
    fail(std::string("expected an object with \"format\", \"") + nameKey + "\" and \"objects\"");
  for (auto& item : document.items())
    if (!isOneOf(item.key(), {"format", nameKey, "objects", "generated"}))
      fail("unknown top-level key " + inQuotes(item.key()));
  // "generated" names the tool that wrote the file; it is there for people, not the loader.
  if (auto g = document.find("generated"); g != document.end() && !g->is_string()) {
    m_where.field = "generated";
    fail("expected the name of the tool that wrote the file");
  }

  m_where.field = "format";
  auto format = document.find("format");
  if (format == document.end()) fail("missing; expected 1");
  // The type is tested before the value is read, so "1" as a string and 1.0 are both refused.
  if (!format->is_number_integer() || format->get<int64_t>() != 1)
    fail("unsupported version " + format->dump() + "; expected 1");

  m_where.field = nameKey;
  auto name = document.find(nameKey);
  if (name == document.end()) fail("missing; expected " + inQuotes(expectedName));
  if (!name->is_string() || name->get_ref<const std::string&>() != expectedName)
    fail(name->dump() + " does not match the file name " + inQuotes(expectedName));

  m_where.field = "objects";
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) fail("expected an array of objects");
  // A scene may be empty, and root() is then null; a template may not, since a copy is reached
  // through its root.
  if (m_kind == Kind::Template && objects->empty()) fail("a template needs at least its root");
  m_where.field.clear();
  return *objects;
}

// In Create mode the object is in the engine from this moment, which is why a failed build needs
// discard(). In Check mode the returned reference stays valid while m_owned grows, because the
// vector moves the pointers and not the objects.
Object& TreeBuilder::create(const std::string& name) {
  if (m_mode == Mode::Create) return m_engine.createObject(name, m_scene);
  // Check mode: an object outside the engine's list, so no frame, lookup or hook sees it.
  m_owned.push_back(std::make_unique<Object>(m_engine, 0, name));
  return *m_owned.back();
}

void TreeBuilder::buildObject(const Json& desc, size_t index, Object* templateParent) {
  // Until the name is known the entry goes by its index, counted from 0: a fourth entry without a
  // name is reported as object #3.
  m_where = {"object #" + std::to_string(index), "", ""};
  if (!desc.is_object()) fail("expected an object {\"name\": ...}");
  auto nameIt = desc.find("name");
  if (nameIt == desc.end() || !nameIt->is_string()) {
    m_where.field = "name";
    fail("expected a string");
  }
  const std::string& name = nameIt->get_ref<const std::string&>();
  m_where.object = "object " + inQuotes(name);
  for (auto& item : desc.items())
    if (!isOneOf(item.key(), {"name", "tag", "active", "parent", "pos", "scale", "rot", "rect",
                              "keepAlive", "components"}))
      fail("unknown key " + inQuotes(item.key()));

  Object& object = create(name);
  // Recorded before anything else is read, so that discard() also finds an object whose own entry
  // fails.
  m_objects.push_back(&object);
  // Starts from the tag the new object already has, so that an entry without "tag" keeps it.
  std::string tag = object.tag();
  readValue(desc, "tag", tag);
  object.setTag(tag);
  // Not initialised yet: this only records the flag, no hook runs.
  bool active = true;
  readValue(desc, "active", active);
  object.setActive(active);

  readParent(desc, object, index, templateParent);
  // Registered after its parent is found, so that an object cannot be its own parent.
  m_byName.emplace(name, &object);

  // Set by readTransform() when the entry has "rect", then handed to readComponents() so that a
  // listed RectTransform does not add a second one.
  Component* rect = nullptr;
  readTransform(desc, object, rect);
  readComponents(desc, object, rect);

  bool keepAlive = false;
  readValue(desc, "keepAlive", keepAlive);
  // Only noted here; the move waits for finish(), when the whole file is known to build.
  if (keepAlive) m_keepAlive.push_back(&object);
  m_where = {};
}

// A null "parent" counts as none. A template's first entry is recorded as a root even when it
// hangs under `templateParent`, because root(), finish() and discard() reach the copy through
// m_roots.
void TreeBuilder::readParent(const Json& desc, Object& object, size_t index,
                             Object* templateParent) {
  auto p = desc.find("parent");
  bool hasParent = p != desc.end() && !p->is_null();
  m_where.field = "parent";
  if (m_kind == Kind::Template && index == 0) {
    if (hasParent) fail("the first object is the template's root and cannot have a parent");
    if (templateParent) object.setParent(templateParent, false);
    m_roots.push_back(&object);
  } else if (!hasParent) {
    if (m_kind == Kind::Template)
      fail("missing; every object after the root needs a parent inside the template");
    m_roots.push_back(&object);
  } else {
    if (!p->is_string()) fail("expected the name of an object listed earlier");
    const std::string& parentName = p->get_ref<const std::string&>();
    Object* parent = findObject(parentName);
    if (!parent) {
      // The count separates a name that comes too late from one that does not exist. An object "A"
      // with parent "A" is counted but not yet registered, so it gets the first message.
      auto count = m_nameCount.find(parentName);
      if (count != m_nameCount.end())
        fail(inQuotes(parentName) + " must be listed before " + inQuotes(object.name()));
      fail("no object named " + inQuotes(parentName));
    }
    object.setParent(parent, false);
  }
  m_where.field.clear();
}

// Both "pos" and "rect.pos" end up in `position`, which is set once at the end; an object with
// neither is placed at 0, 0, 0.
void TreeBuilder::readTransform(const Json& desc, Object& object, Component*& rect) {
  Vec3 position{};
  if (auto p = desc.find("pos"); p != desc.end()) {
    m_where.field = "pos";
    readVec3(*p, position);
  }
  if (auto s = desc.find("scale"); s != desc.end()) {
    m_where.field = "scale";
    // Starts at 1 for the sake of z: [2, 3] gives 2, 3, 1.
    Vec3 scale{1, 1, 1};
    readVec3(*s, scale);
    object.setLocalScale(scale);
  }
  if (auto r = desc.find("rot"); r != desc.end()) {
    m_where.field = "rot";
    // A plain number turns about z only: 90 gives 0, 0, 90.
    Vec3 euler{};
    if (r->is_number())
      euler.z = r->get<float>();
    else
      readVec3(*r, euler);
    object.setLocalEuler(euler);
  }

  if (auto r = desc.find("rect"); r != desc.end()) {
    m_where.field = "rect";
    if (desc.contains("pos")) fail("\"pos\" and \"rect\" both place the object; keep one");
    if (!r->is_object()) fail("expected {\"pos\": [x, y], \"size\": [w, h]}");
    for (auto& item : r->items())
      if (!isOneOf(item.key(), {"pos", "size"})) fail("unknown key " + inQuotes(item.key()));
    const ComponentType* type = m_engine.registry().find(kRectTransform);
    if (!type) fail("no component type RectTransform is registered");
    if (auto p = r->find("pos"); p != r->end()) {
      m_where.field = "rect.pos";
      readVec3(*p, position);
    }
    rect = &object.addComponent(type->create());
    if (auto s = r->find("size"); s != r->end()) {
      m_where.field = "rect.size";
      // Size goes through the component's own field reader, as it would from a "fields" entry.
      const FieldInfo* size = type->findField("size");
      if (!size) fail("RectTransform has no field \"size\"");
      size->read(*rect, *s, *this);
    }
  }
  object.setLocalPosition(position);
  m_where.field.clear();
}

void TreeBuilder::readComponents(const Json& desc, Object& object, Component* rect) {
  auto list = desc.find("components");
  if (list == desc.end()) return;
  if (!list->is_array()) {
    m_where.field = "components";
    fail("expected an array of components");
  }
  for (size_t k = 0; k < list->size(); ++k) {
    const Json& c = (*list)[k];
    // The position in the list stands in for the type name until that has been read.
    m_where.component = "#" + std::to_string(k);
    if (!c.is_object()) fail("expected {\"type\": NAME, \"fields\": {...}}");
    auto typeIt = c.find("type");
    if (typeIt == c.end() || !typeIt->is_string()) {
      m_where.field = "type";
      fail("expected the name of a component type");
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    m_where.component = typeName;
    const ComponentType* type = m_engine.registry().find(typeName);
    if (!type) fail("unknown component type");
    for (auto& item : c.items())
      if (!isOneOf(item.key(), {"type", "enabled", "fields"}))
        fail("unknown key " + inQuotes(item.key()));

    // The RectTransform that "rect" made takes the fields of a listed RectTransform.
    Component* component = nullptr;
    if (rect && typeName == kRectTransform) {
      component = rect;
      // Cleared so that it is used once: a second listed RectTransform gets a component of its
      // own.
      rect = nullptr;
    } else {
      component = &object.addComponent(type->create());
    }
    bool enabled = true;
    readValue(c, "enabled", enabled);
    component->setEnabled(enabled);

    if (auto fields = c.find("fields"); fields != c.end()) {
      if (!fields->is_object()) {
        m_where.field = "fields";
        fail("expected an object of field values");
      }
      // Unknown names are looked for first, since the loop below walks the component's table and
      // would pass over them silently.
      for (auto& item : fields->items())
        if (!type->findField(item.key())) {
          m_where.field = item.key();
          fail("unknown field");
        }
      // In the order of the component's table, not of the file: a setter may depend on
      // fields declared before it (a slider's value is clamped to its range).
      for (const FieldInfo& field : type->fields) {
        auto value = fields->find(field.name);
        if (value == fields->end()) continue;
        m_where.field = field.name;
        try {
          field.read(*component, *value, *this);
        } catch (const LoadError&) {
          // Already carries its place; sent through fail() it would name the place twice.
          throw;
        } catch (const std::exception& e) {
          // A reader that trusted the value's type; still a load error, not a crash.
          fail(e.what());
        }
      }
    }
    m_where.component.clear();
    m_where.field.clear();
  }
}

// Keep-alive objects are moved first, so the creation hooks run with that done.
void TreeBuilder::finish() {
  if (m_mode != Mode::Create) return;
  for (Object* o : m_keepAlive) m_engine.scenes().keepAlive(*o);
  for (Object* root : m_roots) m_engine.initialise(*root);
}

// The lists of plain pointers are emptied before m_owned frees the Check mode objects they point
// to. Afterwards root() is null.
void TreeBuilder::discard() {
  if (m_mode == Mode::Create) {
    // A failed copy leaves its parent at once, so that nothing walking the parent's
    // children meets it before the engine removes it at the end of the frame.
    if (m_kind == Kind::Template && root() && root()->parent()) root()->setParent(nullptr, false);
    for (Object* o : m_objects) o->destroy();
  }
  m_objects.clear();
  m_roots.clear();
  m_keepAlive.clear();
  m_byName.clear();
  m_deferred.clear();
  m_owned.clear();
}

}  // namespace peekshot::engine
