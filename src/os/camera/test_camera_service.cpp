/*
 * Turns the --cameras text into test cameras and plays each one as a live GStreamer test picture.
 * The parsed entries become shared camera records, and opening one wraps its record in a source
 * that builds the pipeline's first element. That record is the link between the service and its
 * running textures: plugging or unplugging flips an atomic flag, which a probe on the streaming
 * thread reads at the next buffer.
 */
#include "os/camera/test_camera_service.h"

#include <gst/gst.h>

#include <atomic>
#include <charconv>
#include <utility>

#include "os/camera/gst_camera_texture.h"

namespace peekshot::os {

using namespace engine;

namespace {

constexpr size_t kMaxCameras = 16;
constexpr int kMaxSide = 4096;

// The whole text must be used up, so "640x480" passes while "640x480p", "640x" and "0x480" fail.
// On failure `w` may already have been written.
bool parseSize(std::string_view text, int& w, int& h) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  auto num = [](std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 1 && out <= kMaxSide;
  };
  return num(text.substr(0, x), w) && num(text.substr(x + 1), h);
}

}  // namespace

// Config and pattern are set before a texture can share the record; afterwards only `plugged`
// changes, which is why it alone is atomic.
struct TestCameraService::Camera {
  TestCameraConfig config;
  const char* pattern = "smpte";
  // Read by the streaming threads of its textures.
  std::atomic<bool> plugged{true};
};

namespace {

using CameraPtr = std::shared_ptr<TestCameraService::Camera>;

// One per source element, owned by its pad probe and deleted when the probe goes. It holds a share
// of the camera, so the probe can still read the flag after the service has dropped it.
struct ProbeState {
  CameraPtr camera;
  bool reported = false;
};

// Drops every buffer once the camera is unplugged and fails the pipeline the way a
// device read error does, from the streaming thread.
GstPadProbeReturn unplugProbe(GstPad* pad, GstPadProbeInfo*, gpointer user) {
  auto* state = static_cast<ProbeState*>(user);
  if (state->camera->plugged.load()) return GST_PAD_PROBE_OK;
  // The error is posted once per element, while each buffer that arrives unplugged is still
  // dropped.
  if (!std::exchange(state->reported, true)) {
    // The parent comes with a reference to give back, and is null once the pad has left its
    // element. The message copies the error, so it is freed here too.
    GstElement* element = GST_ELEMENT(gst_pad_get_parent(pad));
    if (element) {
      GError* err = g_error_new_literal(GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND,
                                        "the camera was unplugged");
      gst_element_post_message(element, gst_message_new_error(GST_OBJECT(element), err, nullptr));
      g_error_free(err);
      gst_object_unref(element);
    }
  }
  return GST_PAD_PROBE_DROP;
}

class TestSource : public CameraSource {
 public:
  explicit TestSource(CameraPtr camera) : m_camera(std::move(camera)) {}

  void* makeElement(std::string* error) const override {
    // The probe only acts on buffers, so a camera already unplugged is refused here, before an
    // element exists.
    if (!m_camera->plugged.load()) {
      *error = "the camera is unplugged";
      return nullptr;
    }
    GstElement* e = gst_element_factory_make("videotestsrc", nullptr);
    if (!e) {
      *error = "GStreamer lacks videotestsrc (gstreamer1.0-plugins-base)";
      return nullptr;
    }
    gst_util_set_object_arg(G_OBJECT(e), "pattern", m_camera->pattern);
    // A live source delivers its buffers at the pace of the clock, as a webcam does, instead of as
    // fast as they can be made.
    g_object_set(e, "is-live", TRUE, nullptr);
    GstPad* pad = gst_element_get_static_pad(e, "src");
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, unplugProbe, new ProbeState{m_camera},
                      [](gpointer p) { delete static_cast<ProbeState*>(p); });
    gst_object_unref(pad);
    return e;
  }
  std::string caps() const override {
    return "video/x-raw,width=" + std::to_string(m_camera->config.width) +
           ",height=" + std::to_string(m_camera->config.height) + ",framerate=30/1";
  }
  std::string label() const override { return "test camera \"" + m_camera->config.name + "\""; }

 private:
  CameraPtr m_camera;
};

}  // namespace

std::optional<std::vector<TestCameraConfig>> parseTestCameras(const std::string& text,
                                                              std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<std::vector<TestCameraConfig>> {
    if (error) *error = "--cameras: " + why;
    return std::nullopt;
  };
  std::vector<TestCameraConfig> out;
  if (text == "none") return out;
  size_t start = 0;
  // An empty text still runs once, and a trailing comma leaves one more empty entry; both fail for
  // lack of a facing. Only after the last entry does `start` pass the end.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string entry = text.substr(start, comma == std::string::npos ? comma : comma - start);
    start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    TestCameraConfig config;
    if (size_t at = entry.find('@'); at != std::string::npos) {
      if (!parseSize(std::string_view(entry).substr(at + 1), config.width, config.height))
        return fail("\"" + entry + "\": the size must be WxH, each 1 to 4096");
      entry.resize(at);
    }
    // The last colon divides, so "Desk:2:back" is a back camera named "Desk:2". Without a colon
    // the facing stays empty and is rejected, so `colon` is valid below.
    size_t colon = entry.rfind(':');
    std::string facing = colon == std::string::npos ? "" : entry.substr(colon + 1);
    if (facing != "front" && facing != "back")
      return fail("\"" + entry + "\": expected NAME:front or NAME:back");
    config.name = entry.substr(0, colon);
    config.isFrontFacing = facing == "front";
    if (config.name.empty()) return fail("a camera needs a name");
    for (const TestCameraConfig& s : out)
      if (s.name == config.name) return fail("\"" + config.name + "\" is named twice");
    // Tested before adding: the sixteenth camera is accepted and the seventeenth fails.
    if (out.size() == kMaxCameras) return fail("at most 16 cameras");
    out.push_back(config);
  }
  return out;
}

const char* TestCameraService::patternFor(size_t index) {
  // Still pictures that look unlike each other, so a photo shows which camera took it.
  static constexpr const char* kPatterns[] = {"smpte",      "checkers-8", "colors",   "smpte75",
                                              "spokes",     "pinwheel",   "gradient", "circular",
                                              "zone-plate", "bar"};
  // There are ten patterns, so index 10 shows "smpte" again.
  return kPatterns[index % std::size(kPatterns)];
}

TestCameraService::TestCameraService(MainThreadQueue& mainThread, WorkerPool& workers,
                                     std::vector<TestCameraConfig> cameras)
    : m_mainThread(mainThread), m_workers(workers) {
  for (TestCameraConfig& config : cameras) {
    auto c = std::make_shared<Camera>();
    c->config = std::move(config);
    c->pattern = patternFor(m_cameras.size());
    m_cameras.push_back(std::move(c));
  }
}

TestCameraService::~TestCameraService() {
  waitForStoppedCameras(kStoppedCamerasAtExit);
}

std::vector<CameraDevice> TestCameraService::devices() const {
  std::vector<CameraDevice> out;
  for (const auto& c : m_cameras)
    if (c->plugged.load()) out.push_back({c->config.name, c->config.isFrontFacing});
  return out;
}

// The requested size is ignored; the camera's configured one is used. An empty name takes the
// first plugged camera, while a given name matches even an unplugged one, whose texture then fails
// when its element is made.
std::unique_ptr<CameraTexture> TestCameraService::open(const std::string& device, int, int) {
  CameraPtr camera;
  for (const auto& c : m_cameras)
    if (device.empty() ? c->plugged.load() : c->config.name == device) {
      camera = c;
      break;
    }
  if (!camera) {
    // A camera that was never there: a texture that fails when it is played.
    camera = std::make_shared<Camera>();
    camera->config.name = device.empty() ? "default" : device;
    // A new record starts plugged, so without this the unknown camera would play a picture.
    camera->plugged = false;
  }
  return makeGstCameraTexture(std::make_unique<TestSource>(camera), m_mainThread, m_workers);
}

void TestCameraService::plug(const std::string& name, bool plugged) {
  for (auto& c : m_cameras)
    if (c->config.name == name) {
      c->plugged = plugged;
      return;
    }
  // Unplugging an unknown name does nothing, and a full list takes no new camera. Known cameras
  // were handled above and keep their place and pattern while unplugged.
  if (!plugged || m_cameras.size() >= kMaxCameras) return;
  auto c = std::make_shared<Camera>();
  c->config.name = name;
  c->pattern = patternFor(m_cameras.size());
  m_cameras.push_back(std::move(c));
}

}  // namespace peekshot::os
