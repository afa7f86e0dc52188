#include "os/camera/desktop_camera_service.h"

#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>

#include "engine/services/camera_facing.h"
#include "os/camera/gst_camera_texture.h"
#include "os/camera/gst_device_list.h"

namespace peekshot::os {

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// Devices whose camera failed, and when; shared with the sources so that a source can
// outlive the service.
struct FailedDevices {
  std::map<std::string, Clock::time_point> when;
};

class DeviceSource : public CameraSource {
 public:
  DeviceSource(std::string name, DeviceRef device, int width, int height,
               std::shared_ptr<FailedDevices> failed)
      : m_name(std::move(name)),
        m_device(std::move(device)),
        m_width(width),
        m_height(height),
        m_failed(std::move(failed)) {}

  void* makeElement(std::string* error) const override {
    if (!m_device) {
      *error = "there is no such camera";
      return nullptr;
    }
    GstElement* e = gst_device_create_element(m_device.get(), nullptr);
    if (!e) *error = "its source cannot be made";
    return e;
  }
  // Raw frames no larger than the screen asked for (within reason): a webcam's biggest
  // mode is often a few frames per second.
  std::string caps() const override {
    int side = std::clamp(std::max(m_width, m_height), 320, 1920);
    return "video/x-raw,width=(int)[1," + std::to_string(side) + "],height=(int)[1," +
           std::to_string(side) + "]";
  }
  std::string label() const override { return "camera \"" + m_name + "\""; }
  void failed() override { m_failed->when[m_name] = Clock::now(); }

 private:
  std::string m_name;
  DeviceRef m_device;
  int m_width, m_height;
  std::shared_ptr<FailedDevices> m_failed;
};

// The handler that drops a message owns it, and a device message holds its device.
GstBusSyncReply onMonitorMessage(GstBus*, GstMessage* message, gpointer user) {
  auto t = GST_MESSAGE_TYPE(message);
  if (t == GST_MESSAGE_DEVICE_ADDED || t == GST_MESSAGE_DEVICE_REMOVED ||
      t == GST_MESSAGE_DEVICE_CHANGED)
    static_cast<std::atomic<bool>*>(user)->store(true);
  gst_message_unref(message);
  return GST_BUS_DROP;
}

}  // namespace

struct DesktopCameraService::Monitor {
  Monitor(MainThreadQueue& q, WorkerPool& w, std::string front)
      : mainThread(q), workers(w), frontName(std::move(front)) {}
  MainThreadQueue& mainThread;
  WorkerPool& workers;
  std::string frontName;
  GstDeviceMonitor* monitor = nullptr;
  bool started = false;
  std::atomic<bool> changed{true};
  std::vector<CameraDevice> list;
  std::map<std::string, DeviceRef> byName;
  std::shared_ptr<FailedDevices> failed = std::make_shared<FailedDevices>();

  ~Monitor() {
    if (!monitor) return;
    if (started) gst_device_monitor_stop(monitor);
    GstBus* bus = gst_device_monitor_get_bus(monitor);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(monitor);
  }

  // Asked again at each question until GStreamer is set up (off the main thread).
  void start() {
    if (started) return;
    std::string error;
    GstreamerSetUp setUp = gstreamerSetUpNow(workers, &error);
    if (setUp == GstreamerSetUp::Pending) return;
    started = true;
    if (setUp == GstreamerSetUp::Failed) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return;
    }
    monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    GstBus* bus = gst_device_monitor_get_bus(monitor);
    gst_bus_set_sync_handler(bus, onMonitorMessage, &changed, nullptr);
    gst_object_unref(bus);
    if (!gst_device_monitor_start(monitor)) std::fprintf(stderr, "no camera monitor\n");
  }

  void refresh() {
    start();
    if (!monitor || !changed.exchange(false)) return;
    failed->when.clear();  // the devices changed: try every camera again
    byName.clear();
    std::vector<std::string> names;
    GList* devices = gst_device_monitor_get_devices(monitor);
    for (GList* l = devices; l; l = l->next)  // the list's references go to byName
      names.push_back(addByName(byName, static_cast<GstDevice*>(l->data)));
    g_list_free(devices);
    list = applyFacingRule(names, frontName);
  }
};

DesktopCameraService::DesktopCameraService(MainThreadQueue& mainThread, WorkerPool& workers,
                                           std::string frontName)
    : m_monitor(std::make_unique<Monitor>(mainThread, workers, std::move(frontName))) {}

DesktopCameraService::~DesktopCameraService() {
  // The devices of the cameras stopped a moment ago are let go before the monitor stops.
  waitForStoppedCameras(kStoppedCamerasAtExit);
}

std::vector<CameraDevice> DesktopCameraService::devices() const {
  Monitor& m = *m_monitor;
  m.refresh();
  std::vector<CameraDevice> out;
  auto now = Clock::now();
  for (const CameraDevice& d : m.list) {
    auto f = m.failed->when.find(d.name);
    if (f != m.failed->when.end() && now - f->second < kFailedCameraRest) continue;
    out.push_back(d);
  }
  return out;
}

std::unique_ptr<CameraTexture> DesktopCameraService::open(const std::string& device, int width,
                                                          int height) {
  Monitor& m = *m_monitor;
  m.refresh();
  std::string name = device;
  if (name.empty() && !m.list.empty()) name = m.list.front().name;
  DeviceRef ref;
  if (auto it = m.byName.find(name); it != m.byName.end()) ref = it->second;
  return makeGstCameraTexture(
      std::make_unique<DeviceSource>(name.empty() ? "default" : name, ref, width, height, m.failed),
      m.mainThread, m.workers);
}

}  // namespace peekshot::os
