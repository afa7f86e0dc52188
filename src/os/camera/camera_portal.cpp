/*
 * Asks the desktop's camera portal for the camera over D-Bus without blocking the main thread. A
 * worker thread first probes for a camera and then serves access requests from its GLib main loop:
 * AccessCamera starts the request, the Response signal brings the verdict, and on a yes
 * OpenPipeWireRemote yields the descriptor. Results cross to the main thread as tasks that call
 * probed() or answered(), the two places where the portal's state and remote change and waiting
 * callbacks run. The worker never touches those members itself, so they need no lock.
 */
#include "os/camera/camera_portal.h"

#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "engine/core/main_thread_queue.h"

namespace peekshot::os {

using namespace engine;

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kCameraInterface = "org.freedesktop.portal.Camera";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// The portal answers calls at once (its dialog runs on, and answers by a signal); a bus
// that does not answer within this is as good as none.
constexpr int kCallTimeoutMs = 5000;

// Takes over the error and frees it, so a caller must not use it afterwards; null gives "unknown
// error".
std::string errorText(GError* error) {
  std::string text = error && error->message ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

}  // namespace

PipeWireRemote::~PipeWireRemote() {
  if (m_fd >= 0) ::close(m_fd);
}

// The bus thread: its own main context and loop; the connection, the calls and the
// portal's Response signals all live on it.
struct CameraPortal::Worker {
  using Post = std::function<void(std::function<void(CameraPortal&)>)>;

  // The thread starts last, in the body, because run() uses the context and loop at once.
  Worker(std::string address, Post post) : busAddress(std::move(address)), post(std::move(post)) {
    context = g_main_context_new();
    loop = g_main_loop_new(context, FALSE);
    thread = std::thread([this] { run(); });
  }
  ~Worker() {
    // The quit runs on the bus thread's loop: a quit sent before the loop runs (the probe
    // may still wait for the bus) would be lost, and the thread would never end.
    g_main_context_invoke(
        context,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop);
    // The bus, loop and context may go only once the thread has ended; a synchronous call under
    // way is waited for.
    thread.join();
    if (bus) g_object_unref(bus);
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }

  void run() {
    // GLib delivers D-Bus signals to the context that is the thread's default at subscription, so
    // without this push onResponse() would not run on this loop.
    g_main_context_push_thread_default(context);
    auto [state, why] = probe();
    // Structured bindings cannot be captured by name in C++17, hence the copies. The probe's
    // result is posted before the loop runs, and a failed probe still enters the loop, so that the
    // destructor's quit has something to end.
    post([state = state, why = why](CameraPortal& p) { p.probed(state, why); });
    g_main_loop_run(loop);
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_main_context_pop_thread_default(context);
  }

  std::pair<State, std::string> probe() {
    if (busAddress.empty()) return {State::Absent, "no session bus"};
    GError* error = nullptr;
    bus = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) return {State::Absent, "no session bus (" + errorText(error) + ")"};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", kCameraInterface, "IsCameraPresent"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) return {State::Absent, "no camera portal (" + errorText(error) + ")"};
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The property arrives wrapped in a variant that could hold another type; anything but a
    // boolean counts as no camera.
    bool present =
        g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    if (!present) return {State::Absent, "the camera portal knows no camera"};
    return {State::Present, ""};
  }

  // Main thread: the request goes to the bus thread.
  void access() {
    // The main thread does not own this context, so the call is queued for the bus thread's loop,
    // where the blocking D-Bus calls hold up nobody else.
    g_main_context_invoke_full(
        context, G_PRIORITY_DEFAULT,
        [](gpointer self) {
          static_cast<Worker*>(self)->startAccess();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  // Every outcome of a request ends here, granted or not. Zeroing the subscription keeps run() and
  // the next listen() from dropping the same one twice.
  void finish(Access access, std::shared_ptr<PipeWireRemote> remote = {}) {
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    subscription = 0;
    post([access = std::move(access), remote = std::move(remote)](CameraPortal& p) {
      p.answered(access, remote);
    });
  }

  void startAccess() {
    // The request's object path is known before the call from our name and a token, so
    // its Response cannot come before we listen for it.
    std::string token = "peekshot" + std::to_string(++requests);
    // For example, the name ":1.42" becomes "1_42", and the first request's path is
    // /org/freedesktop/portal/desktop/request/1_42/peekshot1.
    std::string sender = g_dbus_connection_get_unique_name(bus);
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
      if (c == '.') c = '_';
    std::string path = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    listen(path);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    GError* error = nullptr;
    // The reply carries just the request's path, not the user's answer. This thread's loop stands
    // still during the call, so a Response that comes early waits until startAccess() has
    // returned.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, kPortalName, kPortalPath, kCameraInterface, "AccessCamera",
                                    g_variant_new("(a{sv})", &options), G_VARIANT_TYPE("(o)"),
                                    G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) {
      finish({false, "the camera portal failed (" + errorText(error) + ")"});
      return;
    }
    const gchar* handle = nullptr;
    // "&o" lends a pointer into the reply, so the reply is released only after the handle's last
    // use.
    g_variant_get(reply, "(&o)", &handle);
    // An older portal picks its own path: listen there instead.
    if (handle && path != handle) listen(handle);
    g_variant_unref(reply);
  }

  // Holds one subscription at a time: listening on a new path drops the former.
  void listen(const std::string& path) {
    if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
    subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, kRequestInterface, "Response", path.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
           GVariant* parameters,
           gpointer self) { static_cast<Worker*>(self)->onResponse(parameters); },
        this, nullptr);
  }

  void onResponse(GVariant* parameters) {
    // 0 means granted and 1 that the user cancelled. Starting from 2 makes a signal of an
    // unexpected shape count as a refusal by the desktop.
    guint32 response = 2;
    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})")))
      g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
    if (response != 0) {
      finish({false, response == 1 ? "the user did not allow the camera"
                                   : "the desktop did not allow the camera"});
      return;
    }
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    GUnixFDList* fds = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, kPortalName, kPortalPath, kCameraInterface, "OpenPipeWireRemote",
        g_variant_new("(a{sv})", &options), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &fds, nullptr, &error);
    if (!reply) {
      finish({false, "the camera portal opened no camera (" + errorText(error) + ")"});
      return;
    }
    // The reply holds an index into the descriptor list sent beside it, not a descriptor, so it is
    // checked against the list's length.
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    int fd = -1;
    if (fds && index >= 0 && index < g_unix_fd_list_get_length(fds))
      fd = g_unix_fd_list_get(fds, index, nullptr);  // a copy of its own, close-on-exec
    if (fds) g_object_unref(fds);
    if (fd < 0) {
      finish({false, "the camera portal handed over no connection"});
      return;
    }
    // From here the PipeWireRemote owns the descriptor and closes it, even if the posted task is
    // dropped because the portal is gone.
    finish({true, ""}, std::make_shared<PipeWireRemote>(fd));
  }

  std::string busAddress;
  Post post;
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  GDBusConnection* bus = nullptr;
  guint subscription = 0;
  int requests = 0;
  std::thread thread;
};

CameraPortal::CameraPortal(MainThreadQueue& mainThread, std::string busAddress)
    : m_mainThread(mainThread) {
  // Each task carries its own share of the flag, so it can still be read after the portal is
  // destroyed. Tasks and destructor both run on the main thread, so the flag cannot change between
  // the test and the call.
  std::shared_ptr<bool> alive = m_alive;
  m_worker = std::make_unique<Worker>(
      std::move(busAddress), [this, alive, &mainThread](std::function<void(CameraPortal&)> task) {
        mainThread.post([this, alive, task = std::move(task)] {
          if (*alive) task(*this);
        });
      });
}

// The flag is cleared first: whatever the worker posted, or still posts while it is being joined,
// then finds false and leaves this object alone.
CameraPortal::~CameraPortal() {
  *m_alive = false;
  m_worker.reset();
}

void CameraPortal::probed(State state, std::string why) {
  m_state = state;
  m_absentWhy = std::move(why);
  // The list is moved out before the callbacks run, so one that calls whenKnown() again does not
  // disturb the loop; with the state already set, it is answered at once.
  auto waiting = std::move(m_waitingForProbe);
  m_waitingForProbe.clear();
  for (auto& then : waiting) then(m_state);
}

void CameraPortal::whenKnown(std::function<void(State)> then) {
  if (m_state != State::Probing)
    then(m_state);
  else
    m_waitingForProbe.push_back(std::move(then));
}

void CameraPortal::access(std::function<void(const Access&)> done) {
  if (m_state != State::Present) {
    if (done) done({false, "no camera portal"});
    return;
  }
  // A non-empty list is the mark of an open request, which is why an empty `done` is stored too.
  // Of two calls made before the answer, the first finds the list empty and asks the portal, and
  // the second just waits.
  bool open = !m_waitingForAccess.empty();
  m_waitingForAccess.push_back(std::move(done));
  if (!open) m_worker->access();
}

void CameraPortal::answered(Access access, std::shared_ptr<PipeWireRemote> remote) {
  // Stored before the callbacks so that they can fetch it through remote(); a refusal leaves an
  // earlier remote in place.
  if (remote) m_remote = std::move(remote);
  // Emptying the list first closes the request: a callback that calls access() again starts a new
  // one.
  auto waiting = std::move(m_waitingForAccess);
  m_waitingForAccess.clear();
  for (auto& done : waiting)
    if (done) done(access);
}

}  // namespace peekshot::os
