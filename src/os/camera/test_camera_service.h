#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/camera_service.h"

namespace peekshot::engine {
class MainThreadQueue;
class WorkerPool;
}  // namespace peekshot::engine

namespace peekshot::os {

// One test camera of --cameras.
struct TestCameraConfig {
  std::string name;
  bool isFrontFacing = false;
  int width = 640;
  int height = 480;
};

// Parses --cameras: "none" (no camera), or a comma-separated list of NAME:front or
// NAME:back, each optionally followed by @WxH ("Desk:back@1280x720,Face:front").
// Nothing on failure, with the reason in `error`.
std::optional<std::vector<TestCameraConfig>> parseTestCameras(const std::string& text,
                                                              std::string* error);

// Cameras that are GStreamer test pictures (videotestsrc, a different pattern for each
// camera), listed in the order they were given, so tests, benchmarks and a machine
// without a webcam reach every path of a real camera: the same pipeline, thread and
// handoff. A camera can be unplugged and plugged again while the game runs; a texture
// whose camera is unplugged fails from its streaming thread, as a webcam pulled out
// does.
class TestCameraService : public engine::CameraService {
 public:
  // The cameras start and stop on `workers`, which must outlive them.
  TestCameraService(engine::MainThreadQueue& mainThread, engine::WorkerPool& workers,
                    std::vector<TestCameraConfig> cameras);
  ~TestCameraService() override;
  TestCameraService(const TestCameraService&) = delete;
  TestCameraService& operator=(const TestCameraService&) = delete;

  std::vector<engine::CameraDevice> devices() const override;
  std::unique_ptr<engine::CameraTexture> open(const std::string& device, int width,
                                              int height) override;

  // Unplugs or plugs a camera by name; a name not in the list is plugged in as a new
  // main camera at the end.
  void plug(const std::string& name, bool plugged);
  // The videotestsrc pattern a camera shows, by its place in the list.
  static const char* patternFor(size_t index);

  struct Camera;  // one listed camera, shared with the textures made from it

 private:
  engine::MainThreadQueue& m_mainThread;
  engine::WorkerPool& m_workers;
  std::vector<std::shared_ptr<Camera>> m_cameras;
};

}  // namespace peekshot::os
