#include "os/camera/gst_camera_texture.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/render/turned_quad.h"

namespace peekshot::os {

using namespace engine;

namespace {

// Frames larger than this on a side are dropped: a device does not give them, and the
// texture must not grow without bound whatever the caps say.
constexpr int kMaxFrameSide = 4096;

// A frame on its way to the main thread: the picture and, when the renderer draws the
// texture turned on the CPU, that picture already turned into the shape it is drawn in.
struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  std::vector<uint8_t> turned;
  TurnedShape shape;
  bool hasTurned = false;
  bool covered = false;

  void swap(Frame& o) {
    rgba.swap(o.rgba);
    std::swap(width, o.width);
    std::swap(height, o.height);
    turned.swap(o.turned);
    std::swap(shape, o.shape);
    std::swap(hasTurned, o.hasTurned);
    std::swap(covered, o.covered);
  }
};

// How long a pipeline's start waits for the pipelines let go of before it to end: many
// webcams open only once, so the camera stopped for this one must have let its device go.
// One that does not end in this time (it is still starting: a PipeWire stream waits half a
// minute for a camera that is never linked) is not waited for.
constexpr auto kWaitForEarlierEnds = std::chrono::seconds(2);

// The pipelines of the process that have not ended; never destroyed, so that a job still
// ending a pipeline as the process goes finds it.
struct Pipelines {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t nextId = 1;
  int running = 0;
  // Pipelines whose texture let go of them, not ended yet.
  std::set<uint64_t> letGo;

  static Pipelines& all() {
    static Pipelines* p = new Pipelines;
    return *p;
  }
  // Whether every pipeline let go of before `id` was made has ended.
  bool endedBefore(uint64_t id) const { return letGo.empty() || *letGo.begin() >= id; }
};

// What the threads of one pipeline and the main thread share. The streaming thread fills
// its own back frame (and turns it, off the main thread), then swaps it with `waiting`
// under the lock; the main thread swaps `waiting` with its own frame. No copy happens
// under the lock and no buffer is allocated once the three have their size. Each pipeline
// has a slot of its own, so a pipeline that is still ending cannot reach the next one.
struct FrameSlot : std::enable_shared_from_this<FrameSlot> {
  explicit FrameSlot(MainThreadQueue& q) : queue(q) {}

  MainThreadQueue& queue;

  std::mutex mutex;
  Frame waiting;
  bool hasWaiting = false;
  bool handoffPosted = false;
  std::string error;  // from the pipeline's bus, or why it did not start
  bool errorPosted = false;
  // How the main thread draws the texture turned, if it does: the frames are turned so.
  std::optional<TurnedShape> shape;
  // The texture stopped, or went: the pipeline is ended, and nothing more is posted (the
  // queue may go with the texture's owner).
  bool letGo = false;

  // Streaming thread only.
  Frame back;

  // With `mutex` held: a handoff is posted unless one is on its way already.
  void postHandoffLocked() {
    if (letGo || std::exchange(handoffPosted, true)) return;
    std::weak_ptr<FrameSlot> weak = weak_from_this();
    queue.post([weak] {
      if (auto self = weak.lock(); self && self->onMainThread) self->onMainThread();
    });
  }
  // Set by the texture: what the main thread does with a handoff.
  std::function<void()> onMainThread;
};

// One pipeline, shared by its texture and the jobs that start and end it on the workers.
// Every change of its state happens on a worker, so the main thread never waits for one,
// and never two at once: the start ends the pipeline itself when the texture let go of it
// meanwhile, otherwise a job of its own does once the texture lets go. The run holds the
// pipeline's only reference, its slot and the source's `keep`; the last holder ends the
// pipeline (a job the pool dropped as it went, too).
struct PipelineRun {
  uint64_t id = 0;
  GstElement* pipeline = nullptr;
  std::shared_ptr<FrameSlot> slot;
  std::shared_ptr<const void> keep;
  bool started = false;  // under slot->mutex: the start is done with the pipeline
  std::atomic<bool> ended = false;

  ~PipelineRun() { end(); }

  // Waits (a little) for the pipelines let go of before this one to end, then starts it,
  // which returns once the source runs: a PipeWire stream once it is linked, which may
  // never happen (the source then gives up after half a minute). A start that fails goes to
  // the main thread as an error.
  void start() {
    Pipelines& all = Pipelines::all();
    {
      std::unique_lock lock(all.mutex);
      all.changed.wait_for(lock, kWaitForEarlierEnds, [&] { return all.endedBefore(id); });
    }
    bool wanted = false;
    {
      std::lock_guard lock(slot->mutex);
      wanted = !slot->letGo;
    }
    if (wanted && gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
      std::lock_guard lock(slot->mutex);
      if (slot->error.empty()) slot->error = "it does not start";
      if (!std::exchange(slot->errorPosted, true)) slot->postHandoffLocked();
    }
    bool letGo = false;
    {
      std::lock_guard lock(slot->mutex);
      started = true;
      letGo = slot->letGo;
    }
    if (letGo) end();
  }

  // Once: the pipeline down, its streaming threads ended, nothing calling into the slot.
  void end() {
    if (ended.exchange(true)) return;
    gst_element_set_state(pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    slot.reset();
    keep.reset();
    Pipelines& all = Pipelines::all();
    std::lock_guard lock(all.mutex);
    all.letGo.erase(id);
    --all.running;
    all.changed.notify_all();
  }
};

GstFlowReturn onNewSample(GstAppSink* sink, gpointer user) {
  auto* slot = static_cast<FrameSlot*>(user);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_OK;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstMapInfo map;
  if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
      GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_RGBA && info.width > 0 && info.height > 0 &&
      info.width <= kMaxFrameSide && info.height <= kMaxFrameSide &&
      gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    const int w = info.width, h = info.height;
    const size_t row = static_cast<size_t>(w) * 4;
    const size_t stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
    const size_t offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, 0);
    if (stride >= row && offset + stride * (h - 1) + row <= map.size) {
      Frame& back = slot->back;
      back.rgba.resize(row * h);
      if (stride == row) {
        std::memcpy(back.rgba.data(), map.data + offset, row * h);
      } else {
        for (int y = 0; y < h; ++y)
          std::memcpy(back.rgba.data() + row * y, map.data + offset + stride * y, row);
      }
      back.width = w;
      back.height = h;
      std::optional<TurnedShape> shape;
      {
        std::lock_guard lock(slot->mutex);
        shape = slot->shape;
      }
      back.hasTurned = false;
      if (shape && !shape->block.empty() &&
          int64_t{shape->block.w} * shape->block.h <= kMaxTurnedBlockPixels) {
        back.shape = *shape;
        back.turned.resize(static_cast<size_t>(shape->block.w) * shape->block.h * 4);
        back.covered = resampleTurnedQuad(*shape, {back.rgba.data(), w, h}, back.turned.data(),
                                          shape->block.w * 4);
        back.hasTurned = true;
      }
      std::lock_guard lock(slot->mutex);
      slot->waiting.swap(back);
      slot->hasWaiting = true;
      slot->postHandoffLocked();
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

// Runs on whichever thread posts the message; only errors and the end of the stream
// matter, and they are handed to the main thread like a frame. A handler that drops a
// message owns it: each one holds its sender, so a message not unreffed here keeps the
// whole pipeline alive (its bus's wake-up descriptors, its buffers) after it stops.
GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer user) {
  auto* slot = static_cast<FrameSlot*>(user);
  std::string text;
  if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* err = nullptr;
    gst_message_parse_error(message, &err, nullptr);
    text = err && err->message ? err->message : "unknown error";
    if (err) g_error_free(err);
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
    text = "the stream ended";
  }
  gst_message_unref(message);
  if (text.empty()) return GST_BUS_DROP;
  std::lock_guard lock(slot->mutex);
  if (slot->error.empty()) slot->error = text;
  if (!std::exchange(slot->errorPosted, true)) slot->postHandoffLocked();
  return GST_BUS_DROP;
}

class GstCameraTexture final : public CameraTexture {
 public:
  GstCameraTexture(std::unique_ptr<CameraSource> source, MainThreadQueue& queue,
                   WorkerPool& workers)
      : m_source(std::move(source)),
        // Camera pictures are opaque: drawn turned, they need no blending.
        m_texture(std::make_shared<Texture>(16, 16, TextureFormat::RGB24)),
        m_queue(queue),
        m_workers(workers) {
    m_texture->setWrap(WrapMode::Clamp);
  }
  ~GstCameraTexture() override {
    endPipeline();
    // A handoff still queued finds the slot gone.
    if (m_slot) m_slot->onMainThread = nullptr;
  }

  void play() override {
    if (m_playing || !m_failure.empty()) return;
    std::string error;
    if (!startPipeline(&error)) fail(error);
  }
  void stop() override { endPipeline(); }
  bool isPlaying() const override { return m_playing; }
  int width() const override { return m_texture->width(); }
  int height() const override { return m_texture->height(); }
  TextureRef texture() const override { return m_texture; }
  std::string failure() const override { return m_failure; }

 private:
  // Builds the pipeline here and hands it to the workers, which start it: a start waits for
  // the source. False when it cannot be built; a start that fails later reaches the main
  // thread as an error.
  bool startPipeline(std::string* error) {
    if (!ensureGstreamer(error)) return false;
    auto* source = static_cast<GstElement*>(m_source->makeElement(error));
    if (!source) return false;
    if (m_slot) m_slot->onMainThread = nullptr;  // a handoff of the last pipeline's is stale
    m_slot = std::make_shared<FrameSlot>(m_queue);
    m_slot->onMainThread = [this] { takeHandoff(); };
    m_slot->shape = m_shape;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    if (!buildPipeline(pipeline, source, error)) {
      gst_object_unref(pipeline);  // never out of its first state: no thread runs in it
      return false;
    }
    auto run = std::make_shared<PipelineRun>();
    run->pipeline = pipeline;
    run->slot = m_slot;
    run->keep = m_source->keepWhileRunning();
    {
      Pipelines& all = Pipelines::all();
      std::lock_guard lock(all.mutex);
      run->id = all.nextId++;
      ++all.running;
    }
    m_run = run;
    m_workers.submit([run = std::move(run)](const JobToken&) { run->start(); });
    m_playing = true;
    return true;
  }

  // Puts the source, its caps, the conversion and the sink into `pipeline`.
  bool buildPipeline(GstElement* pipeline, GstElement* source, std::string* error) {
    gst_bin_add(GST_BIN(pipeline), source);
    GstElement* last = source;
    if (std::string c = m_source->caps(); !c.empty()) {
      GstElement* filter = gst_element_factory_make("capsfilter", nullptr);
      GstCaps* caps = gst_caps_from_string(c.c_str());
      if (!filter || !caps) {
        if (filter) gst_object_unref(filter);
        if (caps) gst_caps_unref(caps);
        *error = "cannot ask for " + c;
        return false;
      }
      g_object_set(filter, "caps", caps, nullptr);
      gst_caps_unref(caps);
      gst_bin_add(GST_BIN(pipeline), filter);
      if (!gst_element_link(last, filter)) return failLink(error);
      last = filter;
    }
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!convert || !sink) {
      if (convert) gst_object_unref(convert);
      if (sink) gst_object_unref(sink);
      *error = "GStreamer lacks videoconvert or appsink (gstreamer1.0-plugins-base)";
      return false;
    }
    gst_bin_add_many(GST_BIN(pipeline), convert, sink, nullptr);
    GstCaps* rgba = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", nullptr);
    // One buffer, the newest: a busy main thread never makes frames pile up.
    g_object_set(sink, "caps", rgba, "drop", TRUE, "max-buffers", 1u, "sync", FALSE, "emit-signals",
                 FALSE, nullptr);
    gst_caps_unref(rgba);
    if (!gst_element_link(last, convert) || !gst_element_link(convert, sink))
      return failLink(error);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, m_slot.get(), nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, onBusMessage, m_slot.get(), nullptr);
    gst_object_unref(bus);
    return true;
  }

  bool failLink(std::string* error) {
    *error = "its picture cannot be turned into RGBA";
    return false;
  }

  // Lets go of the pipeline: a worker ends it (the start does, when it is still under way),
  // and it posts nothing more (a frame on its way is not shown: a stopped texture keeps the
  // picture it stopped on).
  void endPipeline() {
    if (!m_playing) return;
    m_playing = false;
    {
      Pipelines& all = Pipelines::all();
      std::lock_guard lock(all.mutex);
      all.letGo.insert(m_run->id);
    }
    bool started = false;
    {
      std::lock_guard lock(m_slot->mutex);
      m_slot->letGo = true;
      m_slot->hasWaiting = false;
      started = m_run->started;
    }
    if (started) m_workers.submit([run = std::move(m_run)](const JobToken&) { run->end(); });
    m_run.reset();
  }

  void fail(const std::string& why) {
    if (!m_failure.empty()) return;
    m_failure = m_source->label() + ": " + why;
    m_source->failed();
  }

  void takeHandoff() {
    bool have = false;
    std::string error;
    // The shape the texture was drawn in since the last handoff is the one the next
    // frames are turned into; one not drawn turned for a few handoffs is not wanted.
    if (std::optional<TurnedShape> drawn = m_texture->takeTurnedShape()) {
      m_shape = drawn;
      m_handoffsUndrawn = 0;
    } else if (m_shape && ++m_handoffsUndrawn > kUndrawnHandoffs) {
      m_shape.reset();
    }
    {
      std::lock_guard lock(m_slot->mutex);
      m_slot->handoffPosted = false;
      if (m_slot->hasWaiting) {
        m_slot->waiting.swap(m_front);
        m_slot->hasWaiting = false;
        have = true;
      }
      error = m_slot->error;
      m_slot->shape = m_shape;
    }
    // A frame that was on its way when the texture stopped is not shown: a stopped
    // texture keeps the picture it stopped on.
    if (have && m_playing) {
      const int w = m_front.width, h = m_front.height;
      // The picture's buffer goes into the texture and the texture's old one comes back
      // for the next frame: nothing is copied on the main thread.
      if (w == m_texture->width() && h == m_texture->height() &&
          m_texture->swapPixels(m_front.rgba))
        m_texture->apply();
      else
        m_texture->assign(w, h, m_front.rgba.data());
      // Its turned form belongs to these very pixels.
      if (m_front.hasTurned)
        m_texture->swapTurnedCopy(m_front.shape, m_front.turned, m_front.covered);
    }
    if (!error.empty() && m_playing) {
      endPipeline();
      fail(error);
    }
  }

  std::unique_ptr<CameraSource> m_source;
  TextureRef m_texture;
  MainThreadQueue& m_queue;
  WorkerPool& m_workers;
  std::shared_ptr<PipelineRun> m_run;  // while it plays
  // The slot of the pipeline that plays, or played last.
  std::shared_ptr<FrameSlot> m_slot;
  Frame m_front;
  // Handoffs a turned shape outlives without the texture being drawn in it.
  static constexpr int kUndrawnHandoffs = 2;
  std::optional<TurnedShape> m_shape;
  int m_handoffsUndrawn = 0;
  bool m_playing = false;
  std::string m_failure;
};

}  // namespace

namespace {
std::atomic<bool> g_gstreamerSetUp{false};
}  // namespace

bool ensureGstreamer(std::string* error) {
  static std::once_flag once;
  static std::string why;
  std::call_once(once, [] {
    GError* err = nullptr;
    if (!gst_init_check(nullptr, nullptr, &err)) {
      why = std::string("GStreamer cannot start: ") +
            (err && err->message ? err->message : "unknown error");
      if (err) g_error_free(err);
    }
    g_gstreamerSetUp = true;
  });
  if (!why.empty() && error) *error = why;
  return why.empty();
}

GstreamerSetUp gstreamerSetUpNow(WorkerPool& workers, std::string* error) {
  if (!g_gstreamerSetUp) {
    // Asked again if the workers that had it went before they began.
    static JobHandle setUp;
    if (!setUp.pending()) setUp = workers.submit([](const JobToken&) { ensureGstreamer(); });
    if (!g_gstreamerSetUp) return GstreamerSetUp::Pending;
  }
  return ensureGstreamer(error) ? GstreamerSetUp::Ready : GstreamerSetUp::Failed;
}

int cameraPipelinesRunning() {
  Pipelines& all = Pipelines::all();
  std::lock_guard lock(all.mutex);
  return all.running;
}

bool waitForStoppedCameras(std::chrono::milliseconds limit) {
  Pipelines& all = Pipelines::all();
  std::unique_lock lock(all.mutex);
  return all.changed.wait_for(lock, limit, [&] { return all.letGo.empty(); });
}

std::unique_ptr<CameraTexture> makeGstCameraTexture(std::unique_ptr<CameraSource> source,
                                                    MainThreadQueue& mainThread,
                                                    WorkerPool& workers) {
  return std::make_unique<GstCameraTexture>(std::move(source), mainThread, workers);
}

}  // namespace peekshot::os
