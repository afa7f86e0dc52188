#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace peekshot::platform {

// One camera the system offers.
struct CameraDevice {
  std::string name;
  bool isFrontFacing = false;
};

// A live camera picture: a readable texture that the service keeps filled with the
// newest frame while it plays. Until the first frame arrives it reports 16 x 16.
// Dropping it stops its camera.
class CameraTexture {
 public:
  virtual ~CameraTexture() = default;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool isPlaying() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The picture to draw; it keeps its identity while frames arrive.
  virtual TextureRef texture() const = 0;
};

// The device cameras. Authorization is the "android.permission.CAMERA" permission of the
// permissions service.
class CameraService {
 public:
  virtual ~CameraService() = default;
  // The cameras present now, in the system's order.
  virtual std::vector<CameraDevice> devices() const = 0;
  // A texture for the named device at about the requested size; it starts stopped. A
  // device that is missing gives a texture that never receives a frame.
  virtual std::unique_ptr<CameraTexture> open(const std::string& device, int width, int height) = 0;
};

// No cameras; an opened texture stays 16 x 16 and never plays.
class NullCameraService : public CameraService {
 public:
  std::vector<CameraDevice> devices() const override { return {}; }
  std::unique_ptr<CameraTexture> open(const std::string& device, int width, int height) override;
};

}  // namespace peekshot::platform
