#pragma once

#include <memory>
#include <string>

#include "engine/services/camera_service.h"

namespace peekshot::engine {
class MainThreadQueue;
class WorkerPool;
}  // namespace peekshot::engine

namespace peekshot::os {

// The machine's cameras through GStreamer's device monitor ("Video/Source" devices),
// with their facing decided by applyFacingRule (camera_facing.h). The monitor starts at
// the first question, so a run that never looks for a camera never probes for one. A
// device whose camera failed to start is left out of the list until the monitor sees
// the devices change or a few seconds have passed, so a broken camera is not reopened
// every frame.
class DesktopCameraService : public engine::CameraService {
 public:
  // `frontName`: the device that counts as front-facing ("none": none), empty for the
  // rule's own choice.
  // The cameras start and stop on `workers`, which must outlive them.
  DesktopCameraService(engine::MainThreadQueue& mainThread, engine::WorkerPool& workers,
                       std::string frontName = {});
  ~DesktopCameraService() override;
  DesktopCameraService(const DesktopCameraService&) = delete;
  DesktopCameraService& operator=(const DesktopCameraService&) = delete;

  std::vector<engine::CameraDevice> devices() const override;
  std::unique_ptr<engine::CameraTexture> open(const std::string& device, int width,
                                              int height) override;

 private:
  struct Monitor;
  std::unique_ptr<Monitor> m_monitor;
};

}  // namespace peekshot::os
