#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"
#include "engine/core/load_context.h"

namespace peekshot::engine {

class Engine;
class Object;
class Scene;

// Builds the object tree of a scene or template file: the one code path behind scene
// loads, template copies and data checks. Objects are created in file order, their
// components added and every field set, then references are resolved; creation hooks run
// only in finish(), once all of that has worked.
class TreeBuilder final : public LoadContext {
 public:
  enum class Kind { Scene, Template };
  // Create builds in the engine. Check builds objects that the engine never sees, only
  // to find errors; they are freed with the builder and no hook of theirs ever runs.
  enum class Mode { Create, Check };

  // `file` is the path under the assets folder that messages name ("scenes/Stage1.json").
  // Created objects go to `scene` (the active one when null).
  TreeBuilder(Engine& engine, AssetStore* assets, std::string file, Kind kind, Mode mode,
              Scene* scene = nullptr);
  ~TreeBuilder() override;

  // Checks the document (format, name, keys) and builds its objects; a template's root
  // goes under `parent`, keeping its own local placement. Throws LoadError.
  void build(const Json& document, const std::string& expectedName, Object* parent = nullptr);
  // Moves the objects marked keepAlive out of the scene and runs the creation hooks of
  // every root (Create mode).
  void finish();
  // Removes what was built after a failure; nothing of it has run.
  void discard();
  // The first object without a parent in the file (a template's root); null if none.
  Object* root() const { return m_roots.empty() ? nullptr : m_roots.front(); }

  Engine& engine() override { return m_engine; }
  AssetStore& assets() override;
  // An object of this file; a name that several objects of the file share fails.
  Object* findObject(std::string_view name) override;
  void defer(std::function<void()> fn) override;
  [[noreturn]] void fail(const std::string& message) override;

 private:
  // What a message names: the object, the component and the field being read.
  struct Where {
    std::string object;  // `object "NAME"` or `object #3`
    std::string component;
    std::string field;
  };
  struct Deferred {
    std::function<void()> fn;
    Where where;
  };

  const Json& checkDocument(const Json& document, const std::string& expectedName);
  void buildObject(const Json& desc, size_t index, Object* templateParent);
  void readParent(const Json& desc, Object& object, size_t index, Object* templateParent);
  void readTransform(const Json& desc, Object& object, Component*& rect);
  void readComponents(const Json& desc, Object& object, Component* rect);
  Object& create(const std::string& name);
  void readVec3(const Json& j, Vec3& out);
  template <class T>
  void readValue(const Json& desc, const char* key, T& out);

  Engine& m_engine;
  AssetStore* m_assets;
  std::string m_file;
  Kind m_kind;
  Mode m_mode;
  Scene* m_scene;
  Where m_where;
  std::vector<Object*> m_objects;  // file order
  std::vector<Object*> m_roots;    // file order
  std::vector<Object*> m_keepAlive;
  std::map<std::string, int, std::less<>> m_nameCount;   // over the whole file
  std::map<std::string, Object*, std::less<>> m_byName;  // built so far, unique names only
  std::vector<Deferred> m_deferred;
  std::vector<std::unique_ptr<Object>> m_owned;  // Check mode
};

}  // namespace peekshot::engine
