#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "engine/services/camera_service.h"

namespace peekshot::engine {
class MainThreadQueue;
class WorkerPool;
}  // namespace peekshot::engine

namespace peekshot::os {

// GStreamer set-up for the camera services: initialises the library once per process.
// False (with the reason in `error`) when it cannot be used.
bool ensureGstreamer(std::string* error = nullptr);

// The same without waiting, for the camera lists asked every frame: the first call hands
// the set-up to the workers (loading GStreamer's registry of plug-ins takes about a tenth
// of a second), and the answer is Pending until it is done.
enum class GstreamerSetUp { Pending, Ready, Failed };
GstreamerSetUp gstreamerSetUpNow(engine::WorkerPool& workers, std::string* error = nullptr);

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
  // Held for each pipeline made from this source until the pipeline has
  // ended, so that what the element uses (a connection it was handed) outlives it, and the
  // source's owner can tell that it is still in use. Null when nothing need be held.
  virtual std::shared_ptr<const void> keepWhileRunning() const { return nullptr; }
};

// A live camera texture on a GStreamer pipeline: source ! videoconvert ! RGBA appsink.
// Frames arrive on GStreamer's streaming thread; each one replaces the frame waiting for
// the main thread (the newest frame wins, nothing queues up), and at most one handoff is
// posted to the main-thread queue at a time. While the renderer draws the texture turned
// on the CPU, the streaming thread also turns each frame into that shape (TurnedCopy), so
// the main thread only copies it; the texture itself keeps the camera's whole picture.
// Errors from the pipeline (a device unplugged, a format it cannot give) stop it and reach
// the main thread the same way.
//
// Playing builds the pipeline on the calling thread (a source that cannot be made fails at
// once) and hands it to the workers, which start it, and end it once the texture stops or
// goes: the main thread never waits for a change of the pipeline's state. A start waits for
// the source, and a PipeWire stream waits until the desktop links it, which may never happen
// (its source gives up after half a minute, holding a worker meanwhile); the texture plays
// without a frame, and a start that fails reaches the main thread like any other error. A
// start first waits (two seconds at most) for the pipelines stopped before it to end, so a
// webcam that opens only once is free again. Nothing of a stopped pipeline reaches the main
// thread, so a job still ending one needs nothing of the texture's owner. The workers must
// outlive the texture.
std::unique_ptr<engine::CameraTexture> makeGstCameraTexture(std::unique_ptr<CameraSource> source,
                                                            engine::MainThreadQueue& mainThread,
                                                            engine::WorkerPool& workers);

// How many camera pipelines have not ended: those that play, and those stopped that are
// still being ended.
int cameraPipelinesRunning();

// Waits until every pipeline stopped so far has ended (its streaming threads, descriptors
// and devices let go), for `limit` at most; false when some have not. For a service that
// goes (so that its devices are free when it returns) and for tests.
bool waitForStoppedCameras(std::chrono::milliseconds limit);

// How long a camera service that goes waits for the cameras stopped before it: one still
// starting (a stream never linked) is not waited for to the end.
inline constexpr auto kStoppedCamerasAtExit = std::chrono::seconds(1);

}  // namespace peekshot::os
