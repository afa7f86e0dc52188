#include "os/camera/portal_camera_service.h"

#include <gst/gst.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <utility>

#include "engine/core/log.h"
#include "engine/services/camera_facing.h"
#include "os/camera/gst_camera_texture.h"
#include "os/camera/gst_device_list.h"

namespace peekshot::os {

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// What the cameras of one remote share with the textures made from them.
struct RemoteUse {
  // Cameras that failed, and when.
  std::map<std::string, Clock::time_point> failedAt;
  // Held by each pipeline on the remote until it has ended (on its own thread, maybe after
  // its texture has gone): while one runs, its stream has the remote's connection, and the
  // list is not asked anew over it.
  std::shared_ptr<int> pipelines = std::make_shared<int>();
  bool streaming() const { return pipelines.use_count() > 1; }
};

// What a pipeline on the remote holds until it has ended: the remote, whose descriptor
// its source was handed, and the remote's use.
struct RemoteHold {
  std::shared_ptr<PipeWireRemote> remote;
  std::shared_ptr<int> pipelines;
};

// One camera behind the portal's PipeWire remote. Its element is made by the remote's
// device list, so it connects through the remote (taking a descriptor of its own) and asks
// for that node; the remote stays open while a source holds it.
class PipeWireSource : public CameraSource {
 public:
  PipeWireSource(std::string name, DeviceRef device, std::shared_ptr<PipeWireRemote> remote,
                 int width, int height, std::shared_ptr<RemoteUse> use)
      : m_name(std::move(name)),
        m_device(std::move(device)),
        m_remote(std::move(remote)),
        m_width(width),
        m_height(height),
        m_use(std::move(use)) {}

  void* makeElement(std::string* error) const override {
    if (!m_remote) {
      *error = "the camera portal has not allowed the camera";
      return nullptr;
    }
    if (!m_device) {
      *error = "the camera portal shows no such camera";
      return nullptr;
    }
    GstElement* e = gst_device_create_element(m_device.get(), nullptr);
    if (!e) *error = "GStreamer has no PipeWire source (gstreamer1.0-pipewire is not installed)";
    return e;
  }
  std::string caps() const override {
    int side = std::clamp(std::max(m_width, m_height), 320, 1920);
    return "video/x-raw,width=(int)[1," + std::to_string(side) + "],height=(int)[1," +
           std::to_string(side) + "]";
  }
  std::string label() const override { return "the desktop's camera \"" + m_name + "\""; }
  void failed() override {
    if (m_use) m_use->failedAt[m_name] = Clock::now();
  }
  std::shared_ptr<const void> keepWhileRunning() const override {
    return std::make_shared<RemoteHold>(
        RemoteHold{m_remote, m_use ? m_use->pipelines : std::shared_ptr<int>()});
  }

 private:
  std::string m_name;
  DeviceRef m_device;
  std::shared_ptr<PipeWireRemote> m_remote;
  int m_width, m_height;
  std::shared_ptr<RemoteUse> m_use;
};

// Whether the server has hung up on a remote (it ended, or crashed): its cameras went with
// it, though neither the device list nor a playing stream hears of it.
bool hungUp(const PipeWireRemote& remote) {
  pollfd p{remote.fd(), 0, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

// A camera texture on the portal's remote that fails, like an unplugged webcam, once the
// server behind the remote has gone: the stream itself would keep its last picture and
// wait for more.
class PortalCameraTexture final : public CameraTexture {
 public:
  PortalCameraTexture(std::unique_ptr<CameraTexture> inner, std::shared_ptr<PipeWireRemote> remote,
                      std::string name, std::shared_ptr<RemoteUse> use)
      : m_inner(std::move(inner)),
        m_remote(std::move(remote)),
        m_name(std::move(name)),
        m_use(std::move(use)) {}

  void play() override {
    if (failure().empty()) m_inner->play();
  }
  void stop() override { m_inner->stop(); }
  bool isPlaying() const override { return m_inner->isPlaying(); }
  int width() const override { return m_inner->width(); }
  int height() const override { return m_inner->height(); }
  TextureRef texture() const override { return m_inner->texture(); }
  std::string failure() const override {
    if (std::string why = m_inner->failure(); !why.empty()) return why;
    if (m_gone.empty() && m_remote && hungUp(*m_remote)) {
      m_inner->stop();
      m_gone = "the desktop's camera \"" + m_name + "\": the desktop's media server went away";
      if (m_use) m_use->failedAt[m_name] = Clock::now();
    }
    return m_gone;
  }

 private:
  std::unique_ptr<CameraTexture> m_inner;
  std::shared_ptr<PipeWireRemote> m_remote;
  std::string m_name;
  std::shared_ptr<RemoteUse> m_use;
  mutable std::string m_gone;
};

}  // namespace

// The cameras a remote shows, from PipeWire's device list asked over the remote's
// connection. Asking takes a few milliseconds, so the answer is kept for a moment: the
// camera view asks every frame while it has no camera. (The list is asked each time rather
// than kept running: stopping a running list corrupts the heap in gstreamer1.0-pipewire
// 0.3.65.)
struct PortalCameraService::Cameras {
  static constexpr auto kListFor = std::chrono::seconds(2);

  Cameras(std::shared_ptr<PipeWireRemote> r, WorkerPool& w) : remote(std::move(r)), workers(w) {}

  // The cameras by their names, a second of the same model numbered.
  // `fresh`: asked anew even if asked a moment ago (before a camera opens, so that it is
  // not one that has just gone: a stream for a node that is not there waits half a
  // minute for it).
  const std::map<std::string, DeviceRef>& list(bool fresh = false) {
    if (hungUp(*remote)) {
      byName.clear();
      return byName;
    }
    auto now = Clock::now();
    if ((asked && !fresh && now - askedAt < kListFor) || use->streaming()) return byName;
    // None until GStreamer is set up, off the main thread.
    GstreamerSetUp setUp = gstreamerSetUpNow(workers, &why);
    settingUp = setUp == GstreamerSetUp::Pending;
    if (settingUp) return byName;
    asked = true;
    askedAt = now;
    byName.clear();
    if (setUp == GstreamerSetUp::Failed) return byName;
    GstDeviceProvider* provider = gst_device_provider_factory_get_by_name("pipewiredeviceprovider");
    if (!provider) {
      why = "GStreamer has no PipeWire devices (gstreamer1.0-pipewire is not installed)";
      return byName;
    }
    g_object_set(provider, "fd", remote->fd(), nullptr);
    GList* devices = gst_device_provider_get_devices(provider);
    for (GList* l = devices; l; l = l->next) {
      auto* d = static_cast<GstDevice*>(l->data);
      if (gst_device_has_classes(d, "Video/Source"))
        addByName(byName, d);  // takes the list's reference
      else
        gst_object_unref(d);
    }
    g_list_free(devices);
    gst_object_unref(provider);
    return byName;
  }

  std::shared_ptr<PipeWireRemote> remote;
  WorkerPool& workers;
  std::shared_ptr<RemoteUse> use = std::make_shared<RemoteUse>();
  std::map<std::string, DeviceRef> byName;
  bool asked = false;
  bool settingUp = false;  // GStreamer is being set up: nothing is known yet
  Clock::time_point askedAt;
  std::string why;
};

PortalCameraService::PortalCameraService(CameraPortal& portal, MainThreadQueue& mainThread,
                                         WorkerPool& workers, std::string frontName,
                                         Fallback fallback, Log* log)
    : m_portal(portal),
      m_mainThread(mainThread),
      m_workers(workers),
      m_frontName(std::move(frontName)),
      m_makeFallback(std::move(fallback)),
      m_log(log) {}

PortalCameraService::~PortalCameraService() {
  // The streams stopped a moment ago let the remote's connection go first.
  waitForStoppedCameras(kStoppedCamerasAtExit);
}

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

PortalCameraService::Cameras* PortalCameraService::cameras() const {
  std::shared_ptr<PipeWireRemote> remote = m_portal.remote();
  if (!remote) return nullptr;
  if (!m_cameras || m_cameras->remote != remote)
    m_cameras = std::make_unique<Cameras>(remote, m_workers);
  return m_cameras.get();
}

std::vector<CameraDevice> PortalCameraService::devices() const {
  if (CameraService* other = fallback()) return other->devices();
  Cameras* c = cameras();
  if (!c) return {};
  const std::map<std::string, DeviceRef>& list = c->list();
  if (list.empty() && !c->settingUp && m_log && !std::exchange(m_toldNoCamera, true)) {
    std::string why = !c->why.empty()      ? c->why
                      : hungUp(*c->remote) ? "the desktop's media server went away"
                                           : "the camera portal shows no camera";
    m_log->notice("camera: " + why + "; no camera");
  }
  std::vector<std::string> names;
  auto now = Clock::now();
  for (const auto& [name, device] : list) {
    auto f = c->use->failedAt.find(name);
    if (f == c->use->failedAt.end() || now - f->second >= kFailedCameraRest) names.push_back(name);
  }
  return applyFacingRule(names, m_frontName);
}

std::unique_ptr<CameraTexture> PortalCameraService::open(const std::string& device, int width,
                                                         int height) {
  if (CameraService* other = fallback()) return other->open(device, width, height);
  Cameras* c = cameras();
  std::string name = device;
  DeviceRef ref;
  if (c) {
    const std::map<std::string, DeviceRef>& list = c->list(true);
    if (name.empty() && !list.empty()) name = list.begin()->first;
    if (auto it = list.find(name); it != list.end()) ref = it->second;
  }
  if (name.empty()) name = "default";
  std::shared_ptr<PipeWireRemote> remote = c ? c->remote : nullptr;
  std::shared_ptr<RemoteUse> use = c ? c->use : nullptr;
  // No such camera: a source that fails when it starts, like a missing device.
  return std::make_unique<PortalCameraTexture>(
      makeGstCameraTexture(std::make_unique<PipeWireSource>(name, ref, remote, width, height, use),
                           m_mainThread, m_workers),
      remote, name, use);
}

}  // namespace peekshot::os
