#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"

namespace peekshot::engine {
class Log;
class MainThreadQueue;
class WorkerPool;
}  // namespace peekshot::engine

namespace peekshot::os {

// The cameras of a desktop with a camera portal: none before the portal has allowed the
// camera; then the cameras that the PipeWire remote it handed over lists, by the names the
// desktop gives them, each opened on that remote as the very node listed (the desktop's
// session manager links that camera). A remote that lists no camera, or whose server went
// away, gives none, and the player is told once. Where the probe found no portal, every
// question goes to the cameras made by `fallback` (the device monitor), made the first
// time one is asked.
class PortalCameraService : public engine::CameraService {
 public:
  using Fallback = std::function<std::unique_ptr<engine::CameraService>()>;

  // `log` (may be null) hears, once, that the portal's remote shows no camera.
  // The cameras start and stop on `workers`, which must outlive them.
  PortalCameraService(CameraPortal& portal, engine::MainThreadQueue& mainThread,
                      engine::WorkerPool& workers, std::string frontName, Fallback fallback,
                      engine::Log* log = nullptr);
  ~PortalCameraService() override;

  // Whether GStreamer can open a PipeWire remote at all (gstreamer1.0-pipewire).
  static bool hasPipeWireSource();

  std::vector<engine::CameraDevice> devices() const override;
  std::unique_ptr<engine::CameraTexture> open(const std::string& device, int width,
                                              int height) override;

 private:
  struct Cameras;
  engine::CameraService* fallback() const;
  // The cameras behind the portal's current remote, or null before it allowed the camera.
  Cameras* cameras() const;

  CameraPortal& m_portal;
  engine::MainThreadQueue& m_mainThread;
  engine::WorkerPool& m_workers;
  std::string m_frontName;
  Fallback m_makeFallback;
  engine::Log* m_log;
  mutable std::unique_ptr<engine::CameraService> m_fallback;
  mutable std::unique_ptr<Cameras> m_cameras;
  mutable bool m_toldNoCamera = false;
};

}  // namespace peekshot::os
