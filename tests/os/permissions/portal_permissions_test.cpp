// The camera permission against a desktop camera portal: a private bus, and a stand-in
// portal on it that answers AccessCamera through a Response signal the way the real one
// does, and hands a descriptor over from OpenPipeWireRemote.
#include "os/permissions/portal_permissions.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"
#include "os/camera/portal_camera_service.h"

extern char** environ;

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

constexpr const char* kIntrospection =
    "<node><interface name='org.freedesktop.portal.Camera'>"
    "<method name='AccessCamera'><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='o' name='handle' direction='out'/></method>"
    "<method name='OpenPipeWireRemote'><arg type='a{sv}' name='options' direction='in'/>"
    "<arg type='h' name='fd' direction='out'/></method>"
    "<property name='IsCameraPresent' type='b' access='read'/>"
    "<property name='version' type='u' access='read'/>"
    "</interface></node>";

// How the stand-in answers, and what it saw.
struct Portal {
  std::mutex mutex;
  uint32_t response = 0;  // 0 allowed, 1 cancelled by the user, 2 refused
  bool cameraPresent = true;
  int accessCalls = 0;
  int remoteCalls = 0;
  std::string token;
};

void onCall(GDBusConnection* bus, const gchar* sender, const gchar*, const gchar*,
            const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
            gpointer data) {
  Portal& portal = *static_cast<Portal*>(data);
  std::lock_guard lock(portal.mutex);
  if (std::string(method) == "AccessCamera") {
    ++portal.accessCalls;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(@a{sv})", &options);
    const gchar* token = "none";
    g_variant_lookup(options, "handle_token", "&s", &token);
    portal.token = token;
    std::string name = sender + 1;
    for (char& c : name)
      if (c == '.') c = '_';
    std::string handle = "/org/freedesktop/portal/desktop/request/" + name + "/" + token;
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", handle.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_dbus_connection_emit_signal(bus, sender, handle.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(ua{sv})", portal.response, &results),
                                  nullptr);
    return;
  }
  ++portal.remoteCalls;
  // A connection whose far end has said its word and hung up.
  int pair[2];
  socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
  (void)!write(pair[1], "pipewire", 8);
  ::close(pair[1]);
  int fd = pair[0];
  GUnixFDList* fds = g_unix_fd_list_new_from_array(&fd, 1);  // takes the descriptor
  g_dbus_method_invocation_return_value_with_unix_fd_list(invocation, g_variant_new("(h)", 0), fds);
  g_object_unref(fds);
}

GVariant* onGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                        const gchar* property, GError**, gpointer data) {
  Portal& portal = *static_cast<Portal*>(data);
  std::lock_guard lock(portal.mutex);
  if (std::string(property) == "version") return g_variant_new_uint32(1);
  return g_variant_new_boolean(portal.cameraPresent);
}

class PortalPermissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "peekshot-camera-portal-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    log.setEcho(false);
    address = "unix:path=" + (dir / "bus").string();
    std::string config = (dir / "bus.conf").string();
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\" "
                             "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                             "<busconfig><type>session</type><listen>"
                          << address
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>";
    std::string configArg = "--config-file=" + config;
    char program[] = "dbus-daemon";
    char nofork[] = "--nofork";
    char* argv[] = {program, nofork, configArg.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&daemon, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
      daemon = 0;
      GTEST_SKIP() << "no dbus-daemon to run a private bus";
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!fs::exists(dir / "bus") && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(dir / "bus"));
  }
  void TearDown() override {
    if (loop) {
      g_main_loop_quit(loop);
      g_main_context_wakeup(context);
    }
    if (server.joinable()) server.join();
    if (daemon > 0) {
      kill(daemon, SIGTERM);
      waitpid(daemon, nullptr, 0);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  // Puts the stand-in portal on the bus.
  void startPortal() {
    server = std::thread([this] { servePortal(); });
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ready);
  }
  void servePortal() {
    context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop = g_main_loop_new(context, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (bus) {
      GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      GDBusInterfaceVTable vtable{onCall, onGetProperty, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0],
                                        &vtable, &portal, nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 0u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (r) g_variant_unref(r);
      ready = true;
      g_main_loop_run(loop);
      g_dbus_node_info_unref(node);
      g_object_unref(bus);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }

  // Runs the main-thread queue until `done` or ten seconds.
  template <class F>
  void pumpUntil(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // A request for the camera through the portal's permissions; its answer.
  std::optional<bool> requestCamera(Permissions& permissions) {
    std::optional<bool> answer;
    permissions.request(kCameraPermission, [&](bool granted) { answer = granted; });
    pumpUntil([&] { return answer.has_value(); });
    return answer;
  }

  fs::path dir;
  std::string address;
  pid_t daemon = 0;
  std::thread server;
  std::atomic<bool> ready{false};
  GMainContext* context = nullptr;
  GMainLoop* loop = nullptr;
  Portal portal;
  MainThreadQueue queue;
  Log log;
  DesktopPermissions desktop;
};

// A camera service that records that it was asked, in place of the device monitor.
struct FallbackCameras : CameraService {
  std::vector<CameraDevice> devices() const override { return {{"Webcam", false}}; }
  std::unique_ptr<CameraTexture> open(const std::string&, int, int) override { return nullptr; }
};

TEST_F(PortalPermissionsTest, AnAllowedCameraOpensFromThePortalsRemote) {
  startPortal();
  CameraPortal cameraPortal(queue, address);
  PortalPermissions permissions(desktop, cameraPortal, queue, log);
  PortalCameraService cameras(cameraPortal, queue, "", [] {
    ADD_FAILURE() << "the device monitor is not asked while there is a portal";
    return std::make_unique<FallbackCameras>();
  });
  // Unlike the plain desktop, the camera is not allowed before the portal says so.
  EXPECT_FALSE(permissions.isGranted(kCameraPermission));
  EXPECT_TRUE(cameras.devices().empty());

  EXPECT_EQ(requestCamera(permissions), std::optional<bool>(true));
  EXPECT_TRUE(permissions.isGranted(kCameraPermission));
  ASSERT_TRUE(cameraPortal.remote());
  char text[16] = {};
  EXPECT_EQ(recv(cameraPortal.remote()->fd(), text, sizeof text - 1, MSG_PEEK), 8);
  EXPECT_STREQ(text, "pipewire");
  std::vector<CameraDevice> devices = cameras.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, PortalCameraService::kCameraName);

  // Asked again in the same run, the answer stands without a second dialog.
  EXPECT_EQ(requestCamera(permissions), std::optional<bool>(true));
  std::lock_guard lock(portal.mutex);
  EXPECT_EQ(portal.accessCalls, 1);
  EXPECT_EQ(portal.remoteCalls, 1);
  // The other permissions stay the desktop's.
  EXPECT_TRUE(permissions.isGranted("android.permission.RECORD_AUDIO"));
}

TEST_F(PortalPermissionsTest, ARefusedCameraStaysRefusedAndIsAskedForAgain) {
  for (uint32_t response : {1u, 2u}) {
    SCOPED_TRACE(response);
    if (!ready) startPortal();
    {
      std::lock_guard lock(portal.mutex);
      portal.response = response;
      portal.accessCalls = 0;
    }
    CameraPortal cameraPortal(queue, address);
    PortalPermissions permissions(desktop, cameraPortal, queue, log);
    PortalCameraService cameras(cameraPortal, queue, "",
                                [] { return std::make_unique<FallbackCameras>(); });
    EXPECT_EQ(requestCamera(permissions), std::optional<bool>(false));
    EXPECT_FALSE(permissions.isGranted(kCameraPermission));
    EXPECT_FALSE(cameraPortal.remote());
    EXPECT_TRUE(cameras.devices().empty());
    // A second request asks the portal again (it may have been allowed meanwhile).
    EXPECT_EQ(requestCamera(permissions), std::optional<bool>(false));
    std::lock_guard lock(portal.mutex);
    EXPECT_EQ(portal.accessCalls, 2);
    EXPECT_EQ(portal.remoteCalls, 0);
  }
  // The user hears of it once, and the log names why.
  int told = 0;
  for (const std::string& line : log.all()) told += line.find("did not allow") != std::string::npos;
  EXPECT_GE(told, 2);
}

TEST_F(PortalPermissionsTest, WithoutAPortalTheDesktopAnswersAndTheSystemsCamerasAreUsed) {
  struct Case {
    const char* what;
    bool bus;            // a session bus at all
    bool portal;         // the stand-in on it
    bool cameraPresent;  // what it says of the camera
  };
  const Case cases[] = {
      {"no session bus", false, false, false},
      {"a bus without a portal", true, false, false},
      {"a portal that knows no camera", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.portal && !ready) {
      portal.cameraPresent = c.cameraPresent;
      startPortal();
    }
    CameraPortal cameraPortal(queue, c.bus ? address : "");
    PortalPermissions permissions(desktop, cameraPortal, queue, log);
    PortalCameraService cameras(cameraPortal, queue, "",
                                [] { return std::make_unique<FallbackCameras>(); });
    pumpUntil([&] { return cameraPortal.state() != CameraPortal::State::Probing; });
    EXPECT_EQ(cameraPortal.state(), CameraPortal::State::Absent);
    // The plain desktop: granted until refused, answered at the next delivery.
    EXPECT_TRUE(permissions.isGranted(kCameraPermission));
    std::optional<bool> answer;
    permissions.request(kCameraPermission, [&](bool granted) { answer = granted; });
    desktop.deliver();
    EXPECT_EQ(answer, std::optional<bool>(true));
    std::vector<CameraDevice> devices = cameras.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Webcam");
  }
  std::lock_guard lock(portal.mutex);
  EXPECT_EQ(portal.accessCalls, 0);
}

}  // namespace
}  // namespace peekshot::os
