#pragma once

#include <string>

namespace peekshot::engine {

// Where pictures the player keeps go, and the system's index of them.
class Gallery {
 public:
  virtual ~Gallery() = default;
  // The folder that a gallery location names. The location is written as the game keeps
  // it, relative to the persistent data folder ("/../../../../DCIM/Screenshots" on a
  // phone); each system resolves it to its own gallery. Empty when there is none.
  virtual std::string folder(const std::string& location) const = 0;
  // Tells the system's media index that a file was added.
  virtual void scanFile(const std::string& path) = 0;
};

class NullGallery : public Gallery {
 public:
  std::string folder(const std::string&) const override { return {}; }
  void scanFile(const std::string&) override {}
};

}  // namespace peekshot::engine
