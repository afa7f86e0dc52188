#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace peekshot::engine {

class Engine;
class Object;
class AssetStore;

// A scene or template that could not be loaded. The text names the file, the object and
// the field.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a field reader may ask of the loader while it fills in one component.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  virtual Engine& engine() = 0;
  virtual AssetStore& assets() = 0;
  // The object of the scene or template being loaded with this name, or null.
  virtual Object* findObject(std::string_view name) = 0;
  // Runs `fn` once every object of the scene or template exists (references are resolved
  // this way). A failure inside still names the object and field that deferred it.
  virtual void defer(std::function<void()> fn) = 0;
  // Throws a LoadError naming the file, the object and the field being read.
  [[noreturn]] virtual void fail(const std::string& message) = 0;
};

}  // namespace peekshot::engine
