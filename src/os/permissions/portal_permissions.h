#pragma once

#include <string>

#include "engine/services/permissions.h"

namespace peekshot::engine {
class Log;
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

class CameraPortal;

// The desktop's permissions with the camera asked of the camera portal: where the portal
// is there, the camera counts as allowed only once it has said so (the desktop shows its
// own dialog, and remembers the answer for the next runs), and each request asks it again
// until it has. Every other permission, and the camera where there is no portal, is the
// `desktop` service's.
class PortalPermissions : public engine::Permissions {
 public:
  PortalPermissions(engine::Permissions& desktop, CameraPortal& portal,
                    engine::MainThreadQueue& mainThread, engine::Log& log);
  bool isGranted(const std::string& permission) const override;
  void request(const std::string& permission, Answer answer = {}) override;

 private:
  bool portalDecides(const std::string& permission) const;

  engine::Permissions& m_desktop;
  CameraPortal& m_portal;
  engine::MainThreadQueue& m_mainThread;
  engine::Log& m_log;
  bool m_cameraAllowed = false;
  bool m_told = false;  // the first refusal is told to the user, not every one
};

}  // namespace peekshot::os
