#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"

namespace peekshot::engine {
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// The cameras of a desktop with a camera portal: once the portal has allowed the camera,
// one camera, opened on the PipeWire remote it handed over (pipewiresrc picks the
// desktop's camera); none before. Where the probe found no portal, every question goes to
// the cameras made by `fallback` (the device monitor), made the first time one is asked.
class PortalCameraService : public engine::CameraService {
 public:
  using Fallback = std::function<std::unique_ptr<engine::CameraService>()>;
  // The name the one camera has in the list.
  static constexpr const char* kCameraName = "Camera";

  PortalCameraService(CameraPortal& portal, engine::MainThreadQueue& mainThread,
                      std::string frontName, Fallback fallback);
  ~PortalCameraService() override;

  // Whether GStreamer can open a PipeWire remote at all (gstreamer1.0-pipewire).
  static bool hasPipeWireSource();

  std::vector<engine::CameraDevice> devices() const override;
  std::unique_ptr<engine::CameraTexture> open(const std::string& device, int width,
                                              int height) override;

 private:
  engine::CameraService* fallback() const;

  CameraPortal& m_portal;
  engine::MainThreadQueue& m_mainThread;
  std::string m_frontName;
  Fallback m_makeFallback;
  mutable std::unique_ptr<engine::CameraService> m_fallback;
};

}  // namespace peekshot::os
