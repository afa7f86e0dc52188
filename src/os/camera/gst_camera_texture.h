#pragma once

#include <memory>
#include <string>

#include "engine/services/camera_service.h"

namespace peekshot::engine {
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// GStreamer set-up for the camera services: initialises the library once per process.
// False (with the reason in `error`) when it cannot be used.
bool ensureGstreamer(std::string* error = nullptr);

// Where a camera picture comes from: a GStreamer source element, made when the texture
// starts playing (so a stopped texture holds no device open).
class CameraSource {
 public:
  virtual ~CameraSource() = default;
  // A new, floating source element, or null with the reason in `error`.
  virtual void* makeElement(std::string* error) const = 0;
  // The caps the source is asked for ahead of conversion, or empty for whatever it gives.
  virtual std::string caps() const { return {}; }
  // A name for log lines.
  virtual std::string label() const = 0;
  // Called on the main thread when a texture on this source has stopped for good.
  virtual void failed() {}
};

// A live camera texture on a GStreamer pipeline: source ! videoconvert ! RGBA appsink.
// Frames arrive on GStreamer's streaming thread; each one replaces the frame waiting for
// the main thread (the newest frame wins, nothing queues up), and at most one handoff is
// posted to the main-thread queue at a time. While the renderer draws the texture turned
// on the CPU, the streaming thread also turns each frame into that shape (TurnedCopy), so
// the main thread only copies it; the texture itself keeps the camera's whole picture.
// Errors from the pipeline (a device unplugged, a format it cannot give) stop it and reach
// the main thread the same way. Stopping or dropping the texture ends the pipeline and its
// threads before it returns.
std::unique_ptr<engine::CameraTexture> makeGstCameraTexture(std::unique_ptr<CameraSource> source,
                                                            engine::MainThreadQueue& mainThread);

}  // namespace peekshot::os
