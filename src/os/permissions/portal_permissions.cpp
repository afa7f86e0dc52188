/*
 * Sends each permission to whoever decides it: the camera to the portal unless its probe found
 * none, the rest to the wrapped service. A camera request waits for the probe, then for the
 * portal's reply, which updates the flag that isGranted() reads.
 */
#include "os/permissions/portal_permissions.h"

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"

namespace peekshot::os {

using namespace engine;

PortalPermissions::PortalPermissions(Permissions& desktop, CameraPortal& portal,
                                     MainThreadQueue& mainThread, Log& log)
    : m_desktop(desktop), m_portal(portal), m_mainThread(mainThread), m_log(log) {
  m_portal.whenKnown([this](CameraPortal::State state) {
    m_log.line(state == CameraPortal::State::Present
                   ? "camera: through the desktop's camera portal"
                   : "camera: " + m_portal.absentWhy() + "; the cameras the system lists");
  });
}

bool PortalPermissions::portalDecides(const std::string& permission) const {
  // An unfinished probe counts as the portal deciding, so until then isGranted() says no to the
  // camera instead of passing on the desktop service's answer.
  return permission == kCameraPermission && m_portal.state() != CameraPortal::State::Absent;
}

bool PortalPermissions::isGranted(const std::string& permission) const {
  if (!portalDecides(permission)) return m_desktop.isGranted(permission);
  return m_cameraAllowed;
}

void PortalPermissions::request(const std::string& permission, Answer answer) {
  if (permission != kCameraPermission) {
    m_desktop.request(permission, std::move(answer));
    return;
  }
  // The answer goes through the main-thread queue instead of being called from inside request().
  if (m_cameraAllowed) {
    // Allowed for this run: the portal is not asked again.
    if (answer) m_mainThread.post([answer = std::move(answer)] { answer(true); });
    return;
  }
  // Until the probe is done nobody knows who answers: the request waits for it.
  m_portal.whenKnown([this, permission, answer = std::move(answer)](CameraPortal::State state) {
    if (state == CameraPortal::State::Absent) {
      m_desktop.request(permission, answer);
      return;
    }
    m_portal.access([this, answer](const CameraPortal::Access& access) {
      // Set before the answer runs, so a callback that calls isGranted() sees the new value. After
      // a refusal it is false and the next request asks the portal again.
      m_cameraAllowed = access.granted;
      if (access.granted) {
        m_log.line("camera: the desktop's camera portal allowed the camera");
      } else if (!m_told) {
        m_told = true;
        m_log.notice("camera: " + access.why + "; no camera");
      } else {
        m_log.line("camera: " + access.why);
      }
      if (answer) answer(access.granted);
    });
  });
}

}  // namespace peekshot::os
