#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace peekshot::engine {

// The permission that stands for camera authorization.
inline constexpr const char* kCameraPermission = "android.permission.CAMERA";

// One camera the system offers.
struct CameraDevice {
  std::string name;
  bool isFrontFacing = false;
};

// A live camera picture: a readable texture that the service keeps filled with the
// newest frame while it plays. Until the first frame arrives it reports 16 x 16. Frames
// reach the texture only on the main thread, at the start of a frame. Dropping it stops
// its camera.
class CameraTexture {
 public:
  virtual ~CameraTexture() = default;
  // Starts (or restarts, after stop) the camera; frames follow later.
  virtual void play() = 0;
  // Stops the camera; the last frame stays in the texture.
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The picture to draw; it keeps its identity while frames arrive.
  virtual TextureRef texture() const = 0;
  // Non-empty once the camera has stopped for good (its device went away, its pipeline
  // failed): why, in one line. Such a texture receives no more frames.
  virtual std::string failure() const { return {}; }
};

// The device cameras. Authorization is the kCameraPermission permission of the
// permissions service.
class CameraService {
 public:
  virtual ~CameraService() = default;
  // The cameras present now. The machine's list puts main cameras first, then front-facing
  // ones; test cameras keep the order they were given in.
  virtual std::vector<CameraDevice> devices() const = 0;
  // A texture for the named device (the first device for an empty name) at about the
  // requested size; it starts stopped. A device that is missing gives a texture that
  // never receives a frame and reports a failure.
  virtual std::unique_ptr<CameraTexture> open(const std::string& device, int width, int height) = 0;
};

// No cameras; an opened texture stays 16 x 16 and never plays.
class NullCameraService : public CameraService {
 public:
  std::vector<CameraDevice> devices() const override { return {}; }
  std::unique_ptr<CameraTexture> open(const std::string& device, int width, int height) override;
};

}  // namespace peekshot::engine
