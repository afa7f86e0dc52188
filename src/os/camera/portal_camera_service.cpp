#include "os/camera/portal_camera_service.h"

#include <gst/gst.h>

#include <algorithm>

#include "engine/services/camera_facing.h"
#include "os/camera/gst_camera_texture.h"

namespace peekshot::os {

using namespace engine;

namespace {

// The desktop's camera through the portal's PipeWire remote. The element takes a copy of
// the descriptor when it connects; the remote stays open while a source holds it.
class PipeWireSource : public CameraSource {
 public:
  PipeWireSource(std::shared_ptr<PipeWireRemote> remote, int width, int height)
      : m_remote(std::move(remote)), m_width(width), m_height(height) {}

  void* makeElement(std::string* error) const override {
    if (!m_remote) {
      *error = "the camera portal has not allowed the camera";
      return nullptr;
    }
    GstElement* e = gst_element_factory_make("pipewiresrc", nullptr);
    if (!e) {
      *error = "GStreamer has no PipeWire source (gstreamer1.0-pipewire is not installed)";
      return nullptr;
    }
    g_object_set(e, "fd", m_remote->fd(), nullptr);
    return e;
  }
  std::string caps() const override {
    int side = std::clamp(std::max(m_width, m_height), 320, 1920);
    return "video/x-raw,width=(int)[1," + std::to_string(side) + "],height=(int)[1," +
           std::to_string(side) + "]";
  }
  std::string label() const override { return "the desktop's camera"; }

 private:
  std::shared_ptr<PipeWireRemote> m_remote;
  int m_width, m_height;
};

}  // namespace

PortalCameraService::PortalCameraService(CameraPortal& portal, MainThreadQueue& mainThread,
                                         std::string frontName, Fallback fallback)
    : m_portal(portal),
      m_mainThread(mainThread),
      m_frontName(std::move(frontName)),
      m_makeFallback(std::move(fallback)) {}

PortalCameraService::~PortalCameraService() = default;

bool PortalCameraService::hasPipeWireSource() {
  if (!ensureGstreamer()) return false;
  GstElementFactory* factory = gst_element_factory_find("pipewiresrc");
  if (factory) gst_object_unref(factory);
  return factory != nullptr;
}

CameraService* PortalCameraService::fallback() const {
  if (m_portal.state() != CameraPortal::State::Absent) return nullptr;
  if (!m_fallback && m_makeFallback) m_fallback = m_makeFallback();
  return m_fallback.get();
}

std::vector<CameraDevice> PortalCameraService::devices() const {
  if (CameraService* other = fallback()) return other->devices();
  if (!m_portal.remote()) return {};
  return applyFacingRule({kCameraName}, m_frontName);
}

std::unique_ptr<CameraTexture> PortalCameraService::open(const std::string& device, int width,
                                                         int height) {
  if (CameraService* other = fallback()) return other->open(device, width, height);
  if (!device.empty() && device != kCameraName) {
    // No such camera: a source that fails when it starts, like a missing device.
    return makeGstCameraTexture(std::make_unique<PipeWireSource>(nullptr, width, height),
                                m_mainThread);
  }
  return makeGstCameraTexture(std::make_unique<PipeWireSource>(m_portal.remote(), width, height),
                              m_mainThread);
}

}  // namespace peekshot::os
